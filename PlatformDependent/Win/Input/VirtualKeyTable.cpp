#include "PlatformDependent/Win/Input/VirtualKeyTable.h"

#include "External/Win32/WindowMessages.h"

namespace
{
int gTable[256];
bool gFilled = false;

struct Row
{
    unsigned    virtualKey;
    int         keyCode;
};

// Keys whose code is not a run of their virtual keys.
const Row kSingles[] = {
    { VK_BACK, 8 }, { VK_TAB, 9 }, { VK_RETURN, 13 }, { VK_PAUSE, 19 }, { VK_ESCAPE, 27 }, { VK_SPACE, 32 },
    { VK_CONTROL, 306 }, { VK_CAPITAL, 301 },
    { VK_PRIOR, 280 }, { VK_NEXT, 281 }, { VK_END, 279 }, { VK_HOME, 278 },
    { VK_LEFT, 276 }, { VK_UP, 273 }, { VK_RIGHT, 275 }, { VK_DOWN, 274 },
    { VK_SNAPSHOT, 317 },                       // "sys req"
    { VK_INSERT, 277 }, { VK_DELETE, 127 },
    { VK_LWIN, 310 }, { VK_RWIN, 309 },         // "left cmd", "right cmd"
    { VK_APPS, 319 },
    { VK_MULTIPLY, 268 }, { VK_ADD, 270 }, { VK_SUBTRACT, 269 }, { VK_DECIMAL, 266 }, { VK_DIVIDE, 267 },
    { VK_NUMLOCK, 300 }, { VK_SCROLL, 302 },
    { VK_LSHIFT, 304 }, { VK_RSHIFT, 303 }, { VK_LCONTROL, 306 }, { VK_RCONTROL, 305 }, { VK_LMENU, 308 }, { VK_RMENU, 307 },
    { VK_OEM_1, 59 }, { VK_OEM_PLUS, 61 }, { VK_OEM_COMMA, 44 }, { VK_OEM_MINUS, 45 }, { VK_OEM_PERIOD, 46 }, { VK_OEM_2, 47 },
    { VK_OEM_3, 96 }, { 0xDF, 96 },
    { VK_OEM_4, 91 }, { VK_OEM_5, 92 }, { VK_OEM_6, 93 }, { VK_OEM_7, 39 }, { VK_OEM_102, 92 },
};

void FillRun(unsigned firstKey, unsigned lastKey, int firstCode)
{
    for (unsigned key = firstKey; key <= lastKey; ++key)
        gTable[key] = firstCode + static_cast<int>(key - firstKey);
}
} // namespace

void InitializeVirtualKeyTable()
{
    if (gFilled)
        return;
    for (int& code : gTable)
        code = 0;
    FillRun('A', 'Z', 97);
    FillRun('0', '9', 48);
    FillRun(VK_NUMPAD0, VK_NUMPAD0 + 9, 256);
    FillRun(VK_F1, VK_F1 + 14, 282);
    for (const Row& row : kSingles)
        gTable[row.virtualKey] = row.keyCode;
    gFilled = true;
}

int VirtualKeyToKeyCode(unsigned virtualKey)
{
    return virtualKey < 256 ? gTable[virtualKey] : 0;
}
