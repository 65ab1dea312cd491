/*
 * Draws the layout's quads with plain OpenGL calls: one program, one vertex array, one buffer and
 * a small white texture. Build needs a current context and runs before DrawFrame; it leaves the
 * attribute layout in the vertex array and the colours of frame 0 in the buffer. DrawFrame sets
 * the state it depends on anew, as the engine draws on the same context, and has Fill rewrite the
 * buffer when a rebuild is on.
 */
#include "Benchmarks/CanvasQuads/PlainQuads.h"

#include "Benchmarks/CanvasQuads/CanvasQuadsLayout.h"
#include "Benchmarks/Common/PlainGL.h"

#include <cstddef>
#include <vector>

using namespace canvasquads;

namespace
{
// Positions are pixels from the bottom left, scaled to clip space: x = 2 on a 640 wide screen
// gives 2 / 640 * 2 - 1 = -0.99375. Both y axes point up, so nothing is flipped.
const char* const kVertexSource = R"(#version 150
uniform vec2 screen;
in vec2 position;
in vec4 colour;
in vec2 texcoord;
out vec4 fragmentColour;
out vec2 uv;
void main()
{
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
    fragmentColour = colour;
    uv = texcoord;
}
)";
// The sampler uniform is not set, so it keeps its default of unit 0, the unit DrawFrame binds the
// texture to.
const char* const kFragmentSource = R"(#version 150
uniform sampler2D sprite;
in vec4 fragmentColour;
in vec2 uv;
out vec4 result;
void main()
{
    result = texture(sprite, uv) * fragmentColour;
}
)";

// Fill initialises this by member order, so a reordered member must be reordered there too; Build
// takes the offsets and the stride from the type itself.
struct Vertex
{
    float x, y;
    uint8_t color[4];
    float u, v;
};
}

bool PlainQuads::Build()
{
    m_Program = plaingl::LinkProgram(kVertexSource, kFragmentSource);
    if (m_Program == 0)
        return false;
    // Attribute locations take effect only at the next link, hence the second one. The uniform is
    // looked up after it, since linking again may move uniforms.
    glBindAttribLocation(m_Program, 0, "position");
    glBindAttribLocation(m_Program, 1, "colour");
    glBindAttribLocation(m_Program, 2, "texcoord");
    glLinkProgram(m_Program);
    m_Screen = glGetUniformLocation(m_Program, "screen");
    // the white sprite every quad shows, as the canvas's elements show theirs
    const uint8_t white[4 * 4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &m_Texture);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &m_Array);
    glBindVertexArray(m_Array);
    glGenBuffers(1, &m_Buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    // Fill writes to whatever buffer is bound to GL_ARRAY_BUFFER, and the attribute pointers below
    // record that same binding in the vertex array.
    Fill(0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glBindVertexArray(0);
    return true;
}
void PlainQuads::DrawFrame()
{
    if (m_Rebuild)
    {
        ++m_Frame;
        // The vertex array does not restore this binding, so it is made again before Fill.
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
        Fill(m_Frame);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The scissor test and the write masks also limit glClear, so they are reset before it.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glUseProgram(m_Program);
    glUniform2f(m_Screen, float(kWidth), float(kHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glBindVertexArray(m_Array);
    glDrawArrays(GL_TRIANGLES, 0, kQuads * 6);
    glBindVertexArray(0);
    // Waits until the frame is really drawn, so that its cost falls within this call.
    glFinish();
}
void PlainQuads::Fill(int frame)
{
    std::vector<Vertex> vertices;
    vertices.reserve(size_t(kQuads) * 6);
    for (int i = 0; i < kQuads; ++i)
    {
        float x0, y0, x1, y1;
        QuadRect(i, x0, y0, x1, y1);
        const ColorRGBAf c = QuadColor(i, frame);
        // Adding a half rounds to the nearest byte: 5/9 * 255 = 141.67 becomes 142 instead of 141.
        const uint8_t rgba[4] = {uint8_t(c.r * 255 + 0.5f), uint8_t(c.g * 255 + 0.5f), uint8_t(c.b * 255 + 0.5f), 255};
        // The draw is not indexed, so the two corners on the diagonal appear twice: six vertices a
        // quad, 6,000 in all.
        const float corners[6][4] = {{x0, y0, 0, 0}, {x0, y1, 0, 1}, {x1, y1, 1, 1}, {x1, y1, 1, 1}, {x1, y0, 1, 0}, {x0, y0, 0, 0}};
        for (const float* corner : corners)
            vertices.push_back(Vertex{corner[0], corner[1], {rgba[0], rgba[1], rgba[2], rgba[3]}, corner[2], corner[3]});
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_DYNAMIC_DRAW);
}
