#pragma once

#include "Runtime/Math/Color.h"

// Colour text to colour: "#" followed by 3, 4, 6 or 8 hexadecimal digits, or one of 22 colour
// names (any ASCII letter case). The output is set to opaque white first and keeps that value
// when the text is not a colour; returns whether it was.
bool ParseHtmlColor(const char* text, ColorRGBA32& out);
