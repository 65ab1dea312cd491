#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// The player's preferences: integers, floats and strings under string keys, one registry value
// each under the current user's key "Software\<company>\<product>" of the player settings. Every
// call opens the key, acts and closes it: nothing is cached, and a value is durable once the call
// returns. The company and product names become one key component each (separators, ".." and NUL
// replaced, an empty name stored as "Unnamed"). Main thread (the bindings) and start-up.
class PlayerPrefs
{
public:
    // The writes; false when the store cannot be opened or the write fails.
    static bool SetInt(const TolvaStr& key, int value);            // REG_DWORD, 4 bytes
    static bool SetFloat(const TolvaStr& key, float value);        // REG_DWORD holding 8 bytes: the value as a double
    static bool SetString(const TolvaStr& key, const TolvaStr& value); // REG_BINARY: UTF-8 and one zero byte

    // The reads: the stored value when its type and size fit, else the default. The hashed value
    // name is tried first, then the bare key.
    static int      GetInt(const TolvaStr& key, int defaultValue = 0);
    static bool     TryGetInt(const TolvaStr& key, int defaultValue, int& value);      // true when a stored value was used
    static float    GetFloat(const TolvaStr& key, float defaultValue = 0.0f);
    static bool     TryGetFloat(const TolvaStr& key, float defaultValue, float& value);
    static TolvaStr GetString(const TolvaStr& key, const TolvaStr& defaultValue = TolvaStr());

    static bool HasKey(const TolvaStr& key);    // under the hashed or the bare name
    static void DeleteKey(const TolvaStr& key); // both names; creates the product key when missing
    // Removes the product key with everything below it. Refused (logged) while the company or the
    // product name is empty, since that would reach keys of other products.
    static void DeleteAll();

    // The value name of a key: the key, "_h" and the decimal hash (5381, then hash * 33 XOR each
    // byte taken as a signed 8-bit value).
    static TolvaStr ValueName(const TolvaStr& key);
    // One key component made of a company or product name.
    static TolvaStr KeyComponent(const TolvaStr& name);
};
