#pragma once

// The parameters a GPU program reads: loose values, constant buffers with their values,
// textures, buffers and where the per-object built-in matrices live. Built once when the
// sub-program loads, made ready (sorted by name) before it is shared, then read-only.
//
// Parameter names arrive as text and become property-name ids through the resolver the
// property-name table installs.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// Turns a parameter name into its property-name id.
typedef int (*GpuProgramNameResolver)(const char* name);
void SetGpuProgramNameResolver(GpuProgramNameResolver resolver);
// The id of name through the installed resolver; -1 while none is installed.
int ResolveGpuProgramParamName(const char* name);

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int     m_Name;
        int     m_Index;        // register or byte offset in its block, as the back end defines
        int     m_ArraySize;    // 1 for single values
        int     m_Type;         // component type as the back end reports it
        uint8_t m_RowCount;
        uint8_t m_ColCount;
        uint8_t m_IsMatrix;
    };
    struct ConstantBuffer
    {
        int     m_Name;
        std::vector<ValueParameter> m_ValueParams;
        int     m_Size;         // bytes
        int     m_BindIndex;    // set by the back end
    };
    struct TextureParameter
    {
        int     m_Name;
        int     m_Index;        // texture unit
        int     m_SamplerIndex;
        int     m_Dim;
    };
    struct BufferParameter
    {
        int     m_Name;
        int     m_Index;
        int     m_ArraySize;
        int     m_Extra;        // passed through from the program data
    };
    enum Status
    {
        kStatusDirty = 1,
        kStatusReady = 2,
    };

    // buffersByBindingPoint: buffer parameters are indexed by binding point (the GL family).
    explicit GpuProgramParameters(bool buffersByBindingPoint = false);

    // Each add resolves name, marks the set dirty and, when usedNames is given and the name is an
    // ordinary property, inserts its id there. constantBuffer < 0 adds to the global block.
    void AddVectorParam(int index, int type, int colCount, const char* name, int constantBuffer,
                        std::set<int>* usedNames);
    // A per-object built-in matrix only records its location in the built-in table.
    void AddMatrixParam(int index, int type, const char* name, int rowCount, int colCount, int constantBuffer,
                        std::set<int>* usedNames);
    void AddTextureParam(int index, int samplerIndex, const char* name, int dim, std::set<int>* usedNames);
    void AddBufferParam(int index, const char* name, int arraySize, int extra, std::set<int>* usedNames);
    // Appends a constant buffer and returns its position.
    int  AddConstantBuffer(const char* name, int size);
    // The slot the back end binds the buffer at position buffer to; nothing for a bad position.
    void SetConstantBufferBindIndex(int buffer, int bindIndex);

    // Sorts every block by name id and rebuilds the name table; EnsureReady only when dirty.
    void MakeReady();
    void EnsureReady()                  { if (m_Status != kStatusReady) MakeReady(); }
    // The (block | position << 16) location of name id, or -1; block 0xFFFF is the global one.
    int  FindParam(int nameID) const;

    const std::vector<ValueParameter>&   GetValueParams() const      { return m_ValueParams; }
    const std::vector<ConstantBuffer>&   GetConstantBuffers() const  { return m_ConstantBuffers; }
    const std::vector<TextureParameter>& GetTextureParams() const    { return m_TextureParams; }
    const std::vector<BufferParameter>&  GetBufferParams() const     { return m_BufferParams; }
    const BuiltinShaderParamIndices&     GetBuiltinParams() const    { return m_BuiltinParams; }
    int  GetStatus() const              { return m_Status; }

private:
    std::vector<ValueParameter>& BlockFor(int constantBuffer);
    int  ResolveAndRecord(const char* name, std::set<int>* usedNames);

    std::vector<ValueParameter>     m_ValueParams;
    std::vector<ConstantBuffer>     m_ConstantBuffers;
    std::vector<TextureParameter>   m_TextureParams;
    std::vector<BufferParameter>    m_BufferParams;
    BuiltinShaderParamIndices       m_BuiltinParams;
    std::vector<std::pair<int, int>> m_NamedParams;      // (name id, location), by name id
    int                             m_Status;
    bool                            m_BuffersByBindingPoint;
};
