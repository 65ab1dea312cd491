/*
 * Keeps integer preferences in a map that tests can inspect directly, so an empty map proves that
 * nothing was stored.
 */
#pragma once

#include "PlatformDependent/WinPlayer/ScreenPreferences.h"

#include <map>
#include <string>

// Screen preferences kept in memory, for tests.
class MemoryPreferences : public ScreenPreferences
{
public:
    int GetInt(const std::string& key, int defaultValue) const override
    {
        const auto found = m_Values.find(key);
        return found != m_Values.end() ? found->second : defaultValue;
    }
    // Overwrites an existing value and reports success every time.
    bool SetInt(const std::string& key, int value) override { m_Values[key] = value; return true; }
    bool HasKey(const std::string& key) const override { return m_Values.count(key) != 0; }

    std::map<std::string, int> m_Values;
};
