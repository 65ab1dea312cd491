#pragma once

// What a font tells the managed side: its texture was rebuilt, so glyph rectangles that scripts
// hold are stale.

class Font;

// Invokes the managed Font class's static "InvokeTextureRebuilt_Internal" with the font's wrapper;
// nothing for a font without one.
void NotifyFontTextureRebuilt(Font& font);
