#pragma once

// What a user would write instead: the quads' corners, colours and texture coordinates in one
// vertex buffer, two triangles a quad, drawn with one call by a plain GL program that shows a
// white sprite tinted by the colour (as a canvas element shows its texture); a rebuild rewrites
// the buffer.

#include <cstdint>

class PlainQuads
{
public:
    // False when the program does not build.
    bool Build();
    void DrawFrame();
    void SetRebuild(bool rebuild) { m_Rebuild = rebuild; }

private:
    void Fill(int frame);

    unsigned m_Program = 0, m_Array = 0, m_Buffer = 0, m_Texture = 0;
    int m_Screen = -1;
    bool m_Rebuild = false;
    int m_Frame = 0;
};
