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
