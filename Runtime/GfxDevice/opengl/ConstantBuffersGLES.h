#pragma once

// The named uniform blocks of the programs when constants live in uniform buffers: one CPU
// shadow and one GL buffer per block name and size. Parameter writes go into the shadows; before
// a draw the changed blocks are uploaded whole and every block with a binding point is bound.
// Everything runs on the thread that owns the GL context.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>
#include <vector>

class ConstantBuffersGLES
{
public:
    ConstantBuffersGLES() = default;
    ~ConstantBuffersGLES() { Clear(); }
    ConstantBuffersGLES(const ConstantBuffersGLES&) = delete;
    ConstantBuffersGLES& operator=(const ConstantBuffersGLES&) = delete;

    // Makes sure a block of the name (a property-name id) and byte size exists; sizes above
    // 65,535 bytes cannot be told apart from smaller ones and are refused with an error.
    void    AddBuffer(int name, int size);
    // The block's index or -1; a binding point of 0 or more is stored in the found block.
    int     FindBuffer(int name, int bindingPoint, int size);
    // Writes into the shadow; the block becomes dirty only when a byte changes. Writes outside
    // the block are refused with an error.
    void    SetConstant(int index, int offset, const void* data, int count);
    // Uploads the dirty blocks and binds every block that has a binding point.
    void    UpdateBuffers();
    void    Clear();

    int     GetBufferCount() const { return static_cast<int>(m_Blocks.size()); }
    GLuint  GetGLBuffer(int index) const { return m_Blocks[index].buffer; }
    bool    IsDirty(int index) const { return m_Blocks[index].dirty; }

private:
    struct Block
    {
        std::vector<uint8_t> shadow;
        GLuint  buffer;
        int16_t bindingPoint;
        bool    dirty;
    };

    std::vector<uint32_t> m_Keys;
    std::vector<Block>    m_Blocks;
};
