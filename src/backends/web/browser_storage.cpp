// SPDX-License-Identifier: MIT
#include "backends/web/browser_storage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

namespace vorla {

namespace {

// The page's JavaScript, kept as written: a formatter for C++ would break it.
// clang-format off
// Private modes and blocked cookies make even reading localStorage throw.
EM_JS(int, StorageAvailable, (), {
    try {
        return window.localStorage.length >= 0 ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, StorageLength, (), {
    try {
        return window.localStorage.length;
    } catch (e) {
        return 0;
    }
});

// A string handed to C++ in memory it frees; null for none.
EM_JS(char*, StorageKeyAt, (int index), {
    try {
        var k = window.localStorage.key(index);
        // key() gives null once the index is past the end, which can happen when entries were
        // removed after the length was read.
        if (k === null) return 0;
        // lengthBytesUTF8 leaves out the terminator that stringToUTF8 writes within the size it is
        // given, so a 7-byte key needs n = 8.
        var n = lengthBytesUTF8(k) + 1;
        var p = _malloc(n);
        stringToUTF8(k, p, n);
        return p;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, StorageGet, (const char* key, int* found), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        // `found` is a byte address while HEAP32 counts in 4-byte elements, so address 1024 is
        // element 256. The paths that return 0 leave it alone, so the caller has to zero it first.
        HEAP32[found >> 2] = 1;
        return p;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, StorageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, StorageRemove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

EM_JS(int, OtherTabFlag, (), { return Module["vorlaOtherTab"] ? 1 : 0; });
// clang-format on

struct FreeC {
    // Pairs with the _malloc in the JavaScript above; delete would be the wrong deallocator.
    void operator()(char* p) const { std::free(p); }
};
using CString = std::unique_ptr<char, FreeC>;

}  // namespace

bool BrowserStorage::available() const { return StorageAvailable() != 0; }

std::vector<std::string> BrowserStorage::Keys() const {
    std::vector<std::string> keys;
    const int n = StorageLength();
    // The length is read once, so a key that has vanished by its turn comes back null and is
    // skipped.
    for (int i = 0; i < n; ++i)
        if (const CString k{StorageKeyAt(i)}) keys.emplace_back(k.get());
    return keys;
}

std::optional<std::string> BrowserStorage::Get(const std::string& key) const {
    int found = 0;
    const CString v{StorageGet(key.c_str(), &found)};
    // A stored empty text still arrives as a non-null pointer to a single zero byte, so it is
    // returned as an empty string and not as nullopt.
    if (!found || !v) return std::nullopt;
    return std::string(v.get());
}

bool BrowserStorage::Set(const std::string& key, const std::string& value) {
    return StorageSet(key.c_str(), value.c_str()) != 0;
}

void BrowserStorage::Remove(const std::string& key) { StorageRemove(key.c_str()); }

bool OtherTabOwnsProgress() { return OtherTabFlag() != 0; }

}  // namespace vorla
