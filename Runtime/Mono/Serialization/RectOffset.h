#pragma once

// Four signed offsets of a rectangle's edges (a GUI style's border, margin, padding, overflow):
// "m_Left", "m_Right", "m_Top", "m_Bottom".

#include <cstdint>

struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool operator==(const RectOffset& other) const
    {
        return left == other.left && right == other.right && top == other.top && bottom == other.bottom;
    }

    static const char* GetTypeString() { return "RectOffset"; }
    static bool MightContainPPtr()     { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(right, "m_Right");
        transfer.Transfer(top, "m_Top");
        transfer.Transfer(bottom, "m_Bottom");
    }
};
