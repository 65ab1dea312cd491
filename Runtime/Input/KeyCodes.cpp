/*
 * Translates between key codes and key names in both directions. A table holding the name of each
 * code is computed once on first use, and the name map is its inverse, built from the table on
 * demand and released separately. Code 0 and the empty name both stand for no key, and codes in
 * the gaps between ranges have no name.
 */
#include "Runtime/Input/KeyCodes.h"

#include "Runtime/Allocator/STLAllocator.h"

#include <cstdio>
#include <map>

namespace
{
typedef std::map<TolvaStr, int, std::less<TolvaStr>, stl_allocator<std::pair<const TolvaStr, int>, MemLabelIdentifier_Resource>>
    KeyNameMap;

// Null means not built; the first name lookup or BuildKeyNameMap creates it.
KeyNameMap* gKeyNameMap = nullptr;

// Position is meaning in these three lists: the entries follow the codes from 266, 273 and 300 in
// order, so inserting or moving one renames every later key.
const char* const kKeypadNames[] = {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"};
const char* const kNavigationNames[] = {"up", "down", "right", "left", "insert", "home", "end", "page up", "page down"};
const char* const kModifierNames[] = {"numlock",   "caps lock", "scroll lock", "right shift", "left shift", "right ctrl",
                                      "left ctrl", "right alt", "left alt",    "right cmd",   "left cmd",   "left super",
                                      "right super", "alt gr",  "compose",     "help",        "print screen", "sys req",
                                      "break",     "menu",      "power",       "euro",        "undo"};

// The longest name, "joystick 11 button 19", has 21 characters and fits easily. Formats with a
// single number simply ignore b.
TolvaStr Formatted(const char* format, int a, int b = 0)
{
    char text[48];
    std::snprintf(text, sizeof(text), format, a, b);
    return TolvaStr(text);
}

TolvaStr MakeKeyName(int code)
{
    switch (code)
    {
        case 8: return TolvaStr("backspace");
        case 9: return TolvaStr("tab");
        case 12: return TolvaStr("clear");
        case 13: return TolvaStr("return");
        case 19: return TolvaStr("pause");
        case 27: return TolvaStr("escape");
        case 32: return TolvaStr("space");
        case 127: return TolvaStr("delete");
        default: break;
    }
    // These codes are the characters themselves. The capitals 65..90 are left out and stay
    // nameless.
    if ((code >= 33 && code <= 64 && code != 37) || (code >= 91 && code <= 122))
        return TolvaStr(1, static_cast<char>(code));
    if (code >= 160 && code <= 255)
        return Formatted("world %d", code - 160);
    if (code >= 256 && code <= 265)
        return Formatted("[%d]", code - 256);
    if (code >= 266 && code <= 272)
        return TolvaStr(kKeypadNames[code - 266]);
    if (code >= 273 && code <= 281)
        return TolvaStr(kNavigationNames[code - 273]);
    if (code >= 282 && code <= 296)
        return Formatted("f%d", code - 281);
    if (code >= 300 && code <= 322)
        return TolvaStr(kModifierNames[code - 300]);
    if (code >= kMouseButton0KeyCode && code < kMouseButton0KeyCode + kMouseButtonCount)
        return Formatted("mouse %d", code - kMouseButton0KeyCode);
    if (code >= kAnyJoystickButton0KeyCode && code < kJoystick1Button0KeyCode)
        return Formatted("joystick button %d", code - kAnyJoystickButton0KeyCode);
    if (code >= kJoystick1Button0KeyCode && code < kKeyCodeCount)
    {
        // For 373 the index is 23: 23 / 20 + 1 = 2 and 23 % 20 = 3, giving "joystick 2 button 3".
        const int index = code - kJoystick1Button0KeyCode;
        return Formatted("joystick %d button %d", index / kJoystickButtonCount + 1, index % kJoystickButtonCount);
    }
    return TolvaStr();
}

struct KeyNameTable
{
    TolvaStr names[kKeyCodeCount];
    KeyNameTable()
    {
        for (int code = 0; code < kKeyCodeCount; ++code)
            names[code] = MakeKeyName(code);
    }
};

const KeyNameTable& GetKeyNameTable()
{
    // Lives until the program ends, so the name references handed out stay valid even after the
    // map is freed.
    static const KeyNameTable table;
    return table;
}
}

const TolvaStr& KeyCodeToKeyName(int code)
{
    // Gives out-of-range codes something lasting to refer to, as the result is a reference.
    static const TolvaStr empty;
    if (code < 0 || code >= kKeyCodeCount)
        return empty;
    return GetKeyNameTable().names[code];
}

void BuildKeyNameMap()
{
    if (gKeyNameMap != nullptr)
        return;
    gKeyNameMap = TOLVA_NEW(KeyNameMap, kMemResource)();
    const KeyNameTable& table = GetKeyNameTable();
    // Starts at 1 because a lookup answers 0 for not found. Nameless codes are skipped, and insert
    // would keep the lowest code if two shared a name.
    for (int code = 1; code < kKeyCodeCount; ++code)
    {
        if (!table.names[code].empty())
            gKeyNameMap->insert(std::make_pair(table.names[code], code));
    }
}

void FreeKeyNameMap()
{
    TOLVA_DELETE(gKeyNameMap, kMemResource);
    // Back to null, so a later lookup builds the map anew instead of using freed memory.
    gKeyNameMap = nullptr;
}

int KeyNameToKeyCode(const TolvaStr& name)
{
    if (name.empty())
        return 0;
    BuildKeyNameMap();
    KeyNameMap::const_iterator it = gKeyNameMap->find(name);
    return it != gKeyNameMap->end() ? it->second : 0;
}
