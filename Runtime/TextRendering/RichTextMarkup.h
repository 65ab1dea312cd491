#pragma once

// Rich-text markup: tags such as "<b>", "<color=#ff8000>", "<size=20>", "<material=2>" and the
// self-closing "<quad ...>" inside a UTF-16 text become TextFormatChange records in text order.
// Names match without regard to ASCII case; a text whose tags do not nest has no records at all,
// and every tag of it is laid out as ordinary characters.

#include "Runtime/TextRendering/TextFormatChange.h"

#include <string>

// Fills changes (emptied first) with the records of the text's tags.
void ParseRichTextTags(const char16_t* text, int length, TextFormatChanges& changes);

// The tag at position (its "<") and whether it closes: the tag's index in the name table (b, i,
// color, size, material, quad, x, y, width, height) or -1; on a match position is just after the name.
int MatchTagName(const char16_t* text, int length, int& position, bool& closing);

// The value after an "=" at position, up to ">" (or a space when stopAtSpace), one byte per unit
// and unquoted; position is left on the character that ended it.
std::string ReadTagValue(const char16_t* text, int length, int& position, bool stopAtSpace);

// True when every closing record closes the kind of tag that opened last and none stays open.
bool ValidateTagNesting(const TextFormatChanges& changes);
