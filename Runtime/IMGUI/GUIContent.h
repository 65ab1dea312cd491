#pragma once

#include "Runtime/Utilities/UTF16String.h"

// The native form of a script's GUI content: its text, its tooltip and the instance ID of its
// image (0 for none).
struct GUIContent
{
    UTF16String m_Text;
    UTF16String m_Tooltip;
    int         m_Image = 0;

    bool HasText() const { return m_Text.GetLength() > 0; }
};

// Copies the UTF-16 units into the text as its own buffer; a text that already holds them (or a
// length of 0 for an empty text) is left as it is, so a run of controls with one text copies once.
void AssignGUIText(UTF16String& target, const char16_t* units, int32_t length);
