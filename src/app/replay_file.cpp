// SPDX-License-Identifier: MIT
#include "app/replay_file.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vorla {

namespace {

// Turns a replay into lines of text and back. The writer puts out one line a key in a fixed order;
// the parser walks a table of the same keys, has the Reader take each line's value and hands it to
// that key's function, which checks and stores it. The first problem ends the parse with a
// message, leaving the replay filled only up to that line, so the error has to be looked at before
// the replay. A value may be checked against an earlier line, as the presses are against the
// steps.
constexpr std::int64_t kMostSteps = 1'000'000'000;
constexpr int kLargestScreen = 16384;

template <class Int>
std::optional<Int> Number(std::string_view text, Int min, Int max) {
    Int n{};
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, n);
    // from_chars skips no spaces and stops at the first character it can't use, so `at != end` is
    // what refuses "12x". A number too large for Int sets `ec`.
    if (text.empty() || ec != std::errc() || at != end || n < min || n > max) return std::nullopt;
    return n;
}

// Comma-separated items, each handed to `item`; false at the first it refuses or an empty one.
template <class Fn>
bool EachItem(std::string_view list, Fn&& item) {
    // An empty list is zero items and is good: it is what a bare "store" or "presses" line gives.
    if (list.empty()) return true;
    std::size_t start = 0;
    for (;;) {
        // With no comma left, the end of the list stands in for one and marks the last item. In
        // "1," the second round starts at 2, the end, and hands over an empty item, which the
        // callbacks here refuse.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (!item(list.substr(start, comma - start))) return false;
        if (comma == list.size()) return true;
        start = comma + 1;
    }
}

bool IsStoreKey(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool Known(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

// A piece of the file fit for a one-line message: short, and nothing unprintable.
std::string Clipped(std::string_view text) {
    std::string shown(text.substr(0, 40));
    // Bytes from 0x7f up are masked as well, so a UTF-8 character cut in two at 40 bytes leaves no
    // broken piece in the message.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return shown;
}

// Walks the lines in their fixed order.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // The value of the next line, which must carry `key`; nullopt with `error` set otherwise.
    std::optional<std::string_view> Take(std::string_view key, std::string& error) {
        if (at_ >= text_.size()) {
            error = "truncated: it ends before \"" + std::string(key) + "\"";
            return std::nullopt;
        }
        // Requiring the newline catches a file cut inside a line that would still read as good,
        // such as "score 12" left of "score 1234".
        const std::size_t newline = text_.find('\n', at_);
        if (newline == std::string_view::npos) {
            error = "truncated: its last line has no end";
            return std::nullopt;
        }
        const std::string_view line = text_.substr(at_, newline - at_);
        // Position and count move on before the key is checked, so line() gives the line just
        // taken, counted from 1, both in the message below and in those ParseReplay builds.
        at_ = newline + 1;
        ++line_;
        const std::size_t space = line.find(' ');
        const std::string_view found = line.substr(0, space);
        if (found != key) {
            error = "line " + std::to_string(line_) + ": expected \"" + std::string(key) + "\", found \"" +
                    Clipped(found) + "\"";
            return std::nullopt;
        }
        // Only the first space splits key from value; later ones stay in the value. A key with no
        // space has an empty value.
        return space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    }
    bool AtEnd() const { return at_ == text_.size(); }
    int line() const { return line_; }

private:
    // A view, as are the values handed out, so the caller's text must outlive them.
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 0;
};

// Dotted whole numbers, at most a few parts; nullopt when `text` is no version.
std::optional<std::vector<std::int64_t>> VersionParts(std::string_view text) {
    std::vector<std::int64_t> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        const auto n = Number<std::int64_t>(text.substr(start, dot - start), 0, 1'000'000);
        if (!n || parts.size() == 4) return std::nullopt;
        parts.push_back(*n);
        if (dot == text.size()) return parts;
        start = dot + 1;
    }
}

std::string Bad(std::string_view key, std::string_view value, std::string_view hint) {
    return "bad " + std::string(key) + ": \"" + Clipped(value) + "\" (" + std::string(hint) + ")";
}

// One reader a key, in the file's order; each checks its value into the replay and returns the
// problem's line, or "" when the value is good.
using ValueReader = std::string (*)(std::string_view value, Replay& r, const ReplayGame& game);

std::string ReadFormat(std::string_view v, Replay&, const ReplayGame&) {
    const auto n = Number<int>(v, 1, 1'000'000);
    if (!n) return Bad("format", v, "a whole number");
    // Formats from 1 up to kReplayFormat all pass and are then read with the same table of lines.
    if (*n > kReplayFormat)
        return "replay format " + std::to_string(*n) + " is newer than this game reads (" +
               std::to_string(kReplayFormat) + ")";
    return "";
}

std::string ReadVersion(std::string_view v, Replay& r, const ReplayGame& game) {
    // The shape must be checked first: CompareVersions counts a malformed version as zeros, which
    // would never be newer than the game's.
    if (!VersionParts(v)) return Bad("version", v, "a dotted number such as 0.1.0");
    if (CompareVersions(v, game.version) > 0)
        return "recorded by vorla " + std::string(v) + ", newer than this one (" + game.version + ")";
    r.version = v;
    return "";
}

// A name the game must know: `what` is the kind, `plural` names the list in the message.
std::string ReadKnown(std::string_view what, const char* plural, const std::vector<std::string>& names,
                      std::string_view v, std::string& into) {
    if (!Known(names, v))
        return "unknown " + std::string(what) + ": " + Clipped(v) + " (" + plural + ": " + Listed(names) +
               ")";
    // Copied into the replay's own string, so the result does not hang on the parsed text.
    into = v;
    return "";
}

std::string ReadLevel(std::string_view v, Replay& r, const ReplayGame& game) {
    return ReadKnown("level", "levels", game.levels, v, r.level);
}

std::string ReadMode(std::string_view v, Replay& r, const ReplayGame&) {
    if (v != "easy" && v != "normal") return Bad("mode", v, "easy or normal");
    r.mode = v;
    return "";
}

std::string ReadCharacter(std::string_view v, Replay& r, const ReplayGame& game) {
    return ReadKnown("character", "characters", game.characters, v, r.character);
}

std::string ReadSize(std::string_view v, Replay& r, const ReplayGame&) {
    const std::size_t x = v.find('x');
    // Without an 'x' the whole text is tried as the width and the height is nullopt, so the size
    // is refused. "540x960x2" fails too, as "960x2" is left for the height.
    const auto w = Number<int>(v.substr(0, x), 1, kLargestScreen);
    const auto h =
        x == std::string_view::npos ? std::nullopt : Number<int>(v.substr(x + 1), 1, kLargestScreen);
    if (!w || !h) return Bad("size", v, "WxH, e.g. 540x960");
    r.width = *w;
    r.height = *h;
    return "";
}

// A whole number from `min` to `max`.
template <class Int>
std::string ReadNumber(std::string_view key, std::string_view v, Int min, Int max, Int& into) {
    const auto n = Number<Int>(v, min, max);
    if (!n) return Bad(key, v, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    into = *n;
    return "";
}

std::string ReadSeed(std::string_view v, Replay& r, const ReplayGame&) {
    // The field is unsigned, but the range stops at the largest signed 64-bit value.
    return ReadNumber<std::uint64_t>("seed", v, 0, INT64_MAX, r.seed);
}

std::string ReadStore(std::string_view list, Replay& r, const ReplayGame&) {
    const bool ok = EachItem(list, [&r](std::string_view item) {
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos || !IsStoreKey(item.substr(0, eq))) return false;
        // Parsed as 64 bits but held to the 32-bit signed range. A key that comes twice is kept
        // twice, in order.
        const auto v = Number<std::int64_t>(item.substr(eq + 1), INT32_MIN, INT32_MAX);
        if (!v) return false;
        r.store.emplace_back(std::string(item.substr(0, eq)), *v);
        return true;
    });
    return ok ? "" : Bad("store", list, "KEY=NUMBER items, comma-separated");
}

std::string ReadScore(std::string_view v, Replay& r, const ReplayGame&) {
    return ReadNumber<std::int64_t>("score", v, 0, INT32_MAX, r.score);
}

std::string ReadSteps(std::string_view v, Replay& r, const ReplayGame&) {
    return ReadNumber<std::int64_t>("steps", v, 0, kMostSteps, r.steps);
}

std::string ReadPresses(std::string_view list, Replay& r, const ReplayGame&) {
    std::int64_t last = -1;
    const bool ok = EachItem(list, [&](std::string_view item) {
        // The lowest step allowed is one past the last press, so a repeat fails: after 5 the next
        // must be at least 6. Starting from -1 lets step 0 be the first. The upper bound needs
        // `r.steps` to be read already; with 0 steps the range is empty and only an empty list
        // passes.
        const auto step = Number<std::int64_t>(item, last + 1, r.steps - 1);
        if (!step) return false;
        r.presses.push_back(*step);
        last = *step;
        return true;
    });
    return ok ? "" : Bad("presses", list, "ascending steps below " + std::to_string(r.steps));
}

std::string ReadEnd(std::string_view v, Replay&, const ReplayGame&) {
    // Sees only what follows the key on its own line; ParseReplay refuses further lines.
    return v.empty() ? "" : "text after \"end\"";
}

struct Line {
    const char* key;
    ValueReader read;
};

// The order is the file's order and must match WriteReplay. Each key is required, so adding one
// here makes files without it unreadable. "steps" has to stay ahead of "presses", which is checked
// against it.
constexpr Line kLines[] = {
    {"vorla-replay", &ReadFormat}, {"version", &ReadVersion},     {"level", &ReadLevel},
    {"mode", &ReadMode},           {"character", &ReadCharacter}, {"size", &ReadSize},
    {"seed", &ReadSeed},           {"store", &ReadStore},         {"score", &ReadScore},
    {"steps", &ReadSteps},         {"presses", &ReadPresses},     {"end", &ReadEnd},
};

}  // namespace

// Writes the lines in the order of kLines, each with the newline Reader demands. Values are not
// checked here: one outside the limits of its reader gives a file that ParseReplay refuses.
std::string WriteReplay(const Replay& r) {
    std::string text;
    // One allocation whatever the run's length: a press is at most ten digits and a comma.
    text.reserve(256 + r.version.size() + r.level.size() + r.character.size() + 32 * r.store.size() +
                 11 * r.presses.size());
    text += "vorla-replay " + std::to_string(kReplayFormat) + "\n";
    text += "version " + r.version + "\n";
    text += "level " + r.level + "\n";
    text += "mode " + r.mode + "\n";
    text += "character " + r.character + "\n";
    text += "size " + std::to_string(r.width) + "x" + std::to_string(r.height) + "\n";
    text += "seed " + std::to_string(r.seed) + "\n";
    text += "store";
    for (std::size_t i = 0; i < r.store.size(); ++i)
        text += (i ? "," : " ") + r.store[i].first + "=" + std::to_string(r.store[i].second);
    text += "\nscore " + std::to_string(r.score) + "\n";
    text += "steps " + std::to_string(r.steps) + "\n";
    text += "presses";
    // The first separator is the space that ends the key, so presses 3 and 8 give "presses 3,8"
    // and none gives a bare "presses".
    for (std::size_t i = 0; i < r.presses.size(); ++i) text += (i ? "," : " ") + std::to_string(r.presses[i]);
    text += "\nend\n";
    return text;
}

ReplayParse ParseReplay(std::string_view text, const ReplayGame& game) {
    ReplayParse p;
    // Tested ahead of the Reader so that some other kind of file gets this plain message. The 13
    // is the length of the key with its space.
    if (text.substr(0, 13) != "vorla-replay ") {
        p.error = "not a replay: it does not start with \"vorla-replay\"";
        return p;
    }
    Reader in(text);
    for (const Line& line : kLines) {
        const std::optional<std::string_view> value = in.Take(line.key, p.error);
        if (!value) return p;
        p.error = line.read(*value, p.replay, game);
        if (!p.error.empty()) {
            // Only the value readers' messages get the line number here; Take has already put it
            // in where it applies.
            p.error = "line " + std::to_string(in.line()) + ": " + p.error;
            return p;
        }
    }
    if (!in.AtEnd()) p.error = "line " + std::to_string(in.line() + 1) + ": text after \"end\"";
    return p;
}

int CompareVersions(std::string_view a, std::string_view b) {
    std::vector<std::int64_t> pa = VersionParts(a).value_or(std::vector<std::int64_t>{});
    std::vector<std::int64_t> pb = VersionParts(b).value_or(std::vector<std::int64_t>{});
    // The shorter version is padded with zeros, so "0.1" equals "0.1.0". Parts compare as numbers
    // from the left, which puts 0.10 after 0.9.
    const std::size_t n = std::max(pa.size(), pb.size());
    pa.resize(n);
    pb.resize(n);
    return pa < pb ? -1 : pa == pb ? 0 : 1;
}

}  // namespace vorla
