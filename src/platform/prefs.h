// The preferences store: integers and strings by key, absent keys read as the caller's default.
#pragma once

#include <string>

#include "platform/engine_system.h"

namespace vorla {

class PreferencesStore : public EngineSystem {
public:
    virtual int GetInt(const std::string& key, int fallback) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& fallback) const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes to storage now.
    virtual void Flush() = 0;
};

class MemoryPreferences : public PreferencesStore {
public:
    int GetInt(const std::string&, int fallback) const override { return fallback; }
    void SetInt(const std::string&, int) override {}
    std::string GetString(const std::string&, const std::string& fallback) const override { return fallback; }
    void SetString(const std::string&, const std::string&) override {}
    bool HasKey(const std::string&) const override { return false; }
    void DeleteKey(const std::string&) override {}
    void Flush() override {}
};

}  // namespace vorla
