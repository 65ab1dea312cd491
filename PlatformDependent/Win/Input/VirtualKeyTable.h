#pragma once

// The engine key code of each Windows virtual-key code (0 to 255), 0 for "no key". Shift and
// Alt have no entry: the key handlers treat them, Return and Control themselves.

// Fills the table the first time; later calls return at once.
void    InitializeVirtualKeyTable();
// The key code of a virtual key below 256 (0 for others); the table must be filled.
int     VirtualKeyToKeyCode(unsigned virtualKey);
