#pragma once

// The records a text layout hands out, in the layouts scripts and the canvas UI copy whole.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

// One vertex of a glyph quad; the layout writes position, colour and uv0.
struct UIVertex
{
    Vector3f    position;
    Vector3f    normal;
    ColorRGBA32 color;
    Vector2f    uv0;
    Vector2f    uv1;
    Vector4f    tangent;

    // What a grown vertex array holds: white, facing -z, tangent (1, 0, 0, -1).
    static UIVertex Default()
    {
        UIVertex vertex;
        vertex.position = Vector3f(0, 0, 0);
        vertex.normal = Vector3f(0, 0, -1);
        vertex.color = ColorRGBA32(255, 255, 255, 255);
        vertex.uv0 = Vector2f(0, 0);
        vertex.uv1 = Vector2f(0, 0);
        vertex.tangent = Vector4f(1, 0, 0, -1);
        return vertex;
    }
};
static_assert(sizeof(UIVertex) == 60, "the managed record's layout");

// One character: the cursor position before it and its advance.
struct UICharInfo
{
    Vector2f cursorPos;
    float    charWidth;
};
static_assert(sizeof(UICharInfo) == 12, "the managed record's layout");

// One line: its first character, its height and the y of its top.
struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
    float   topY;
};
static_assert(sizeof(UILineInfo) == 12, "the managed record's layout");
