/*
 * Collects a GPU program's parameters as they are declared and turns the value parameters into a
 * table searchable by name id. The add methods get ids from the installed resolver and mark the
 * object dirty. MakeReady then sorts each block and rebuilds the table that FindParam searches, so
 * FindParam reflects the additions only after MakeReady or EnsureReady has run. Textures and
 * buffers keep their own lists and are not found through FindParam.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>

namespace
{
GpuProgramNameResolver gGpuProgramNameResolver = nullptr;

// An id of -1 means the name did not resolve, and an id with a bit of kBuiltinTagMask set is a
// built-in. The cast makes the mask test work on raw bits, since tagged ids can be negative as
// int.
bool IsOrdinaryPropertyNameID(int id)
{
    return id != -1 && (static_cast<uint32_t>(id) & kBuiltinTagMask) == 0;
}

bool ValueParamNameLess(const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b)
{
    // The comparison is signed, so id 0x80000000 sorts before id 0.
    return a.m_Name < b.m_Name;
}
}

void SetGpuProgramNameResolver(GpuProgramNameResolver resolver)
{
    gGpuProgramNameResolver = resolver;
}

int ResolveGpuProgramParamName(const char* name)
{
    // A null name also gives -1, so an installed resolver is not called with null.
    return gGpuProgramNameResolver != nullptr && name != nullptr ? gGpuProgramNameResolver(name) : -1;
}

GpuProgramParameters::GpuProgramParameters(bool buffersByBindingPoint)
    : m_Status(kStatusDirty), m_BuffersByBindingPoint(buffersByBindingPoint)
{
}

std::vector<GpuProgramParameters::ValueParameter>& GpuProgramParameters::BlockFor(int constantBuffer)
{
    // Any position outside the list, not just a negative one, selects the global block. MakeReady
    // relies on this when it passes -1.
    if (constantBuffer < 0 || constantBuffer >= static_cast<int>(m_ConstantBuffers.size()))
        return m_ValueParams;
    return m_ConstantBuffers[constantBuffer].m_ValueParams;
}

int GpuProgramParameters::ResolveAndRecord(const char* name, std::set<int>* usedNames)
{
    const int id = ResolveGpuProgramParamName(name);
    m_Status = kStatusDirty;
    if (usedNames != nullptr && IsOrdinaryPropertyNameID(id))
        usedNames->insert(id);
    return id;
}

int GpuProgramParameters::AddConstantBuffer(const char* name, int size)
{
    ConstantBuffer buffer;
    // Resolved directly rather than through ResolveAndRecord, so a constant buffer's name never
    // enters a usedNames set.
    buffer.m_Name = ResolveGpuProgramParamName(name);
    buffer.m_Size = size;
    buffer.m_BindIndex = -1;
    m_ConstantBuffers.push_back(buffer);
    m_Status = kStatusDirty;
    return static_cast<int>(m_ConstantBuffers.size() - 1);
}

void GpuProgramParameters::SetConstantBufferBindIndex(int buffer, int bindIndex)
{
    if (buffer >= 0 && buffer < static_cast<int>(m_ConstantBuffers.size()))
        m_ConstantBuffers[static_cast<size_t>(buffer)].m_BindIndex = bindIndex;
}

void GpuProgramParameters::AddVectorParam(int index, int type, int colCount, const char* name, int constantBuffer,
                                          std::set<int>* usedNames)
{
    const int id = ResolveAndRecord(name, usedNames);
    BlockFor(constantBuffer).push_back({id, index, 1, type, 1, static_cast<uint8_t>(colCount), 0});
}

void GpuProgramParameters::AddMatrixParam(int index, int type, const char* name, int rowCount, int colCount,
                                          int constantBuffer, std::set<int>* usedNames)
{
    // The key packs the buffer's name id with its size from bit 16 up: id 2 and size 64 give 2 |
    // (64 << 16) = 4194306. It stays 0 for the global block.
    int cbKey = 0;
    if (constantBuffer >= 0 && constantBuffer < static_cast<int>(m_ConstantBuffers.size()))
        cbKey = m_ConstantBuffers[constantBuffer].m_Name | (m_ConstantBuffers[constantBuffer].m_Size << 16);
    // When the built-in table takes the name, nothing else happens: no id is resolved, no block
    // grows and the status stays as it was.
    if (m_BuiltinParams.SetParam(name, index, rowCount, colCount, cbKey))
        return;
    const int id = ResolveAndRecord(name, usedNames);
    BlockFor(constantBuffer).push_back(
        {id, index, 1, type, static_cast<uint8_t>(rowCount), static_cast<uint8_t>(colCount), 1});
}

void GpuProgramParameters::AddTextureParam(int index, int samplerIndex, const char* name, int dim,
                                           std::set<int>* usedNames)
{
    const int id = ResolveAndRecord(name, usedNames);
    m_TextureParams.push_back({id, index, samplerIndex, dim});
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, int arraySize, int extra,
                                          std::set<int>* usedNames)
{
    const int id = ResolveAndRecord(name, usedNames);
    if (!m_BuffersByBindingPoint || index < 0)
    {
        m_BufferParams.push_back({id, index, arraySize, extra});
        return;
    }
    // Grows the list just far enough for index. Adding index 3 to an empty list makes four
    // entries, with 0 to 2 as fillers named -1. A later add at an existing index overwrites that
    // entry.
    if (static_cast<int>(m_BufferParams.size()) <= index)
        m_BufferParams.resize(index + 1, BufferParameter{-1, 0, -1, -1});
    m_BufferParams[index] = {id, index, arraySize, extra};
}

void GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusReady)
        return;
    m_NamedParams.clear();
    const int blocks = static_cast<int>(m_ConstantBuffers.size()) + 1;
    // Block -1 is the global one and comes first; the rest follow in buffer order. Positions are
    // recorded after each sort because sorting moves the values.
    for (int block = -1; block < blocks - 1; block++)
    {
        std::vector<ValueParameter>& params = BlockFor(block);
        std::stable_sort(params.begin(), params.end(), ValueParamNameLess);
        for (size_t i = 0; i < params.size(); i++)
            m_NamedParams.emplace_back(params[i].m_Name, (block & 0xFFFF) | static_cast<int>(i << 16));
    }
    // Stable, so when several blocks hold the same name the global entry stays ahead, then the
    // lowest buffer, and FindParam returns that one.
    std::stable_sort(m_NamedParams.begin(), m_NamedParams.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    m_Status = kStatusReady;
}

int GpuProgramParameters::FindParam(int nameID) const
{
    // Pairs compare by id and then location. INT32_MIN is no greater than any location, so the
    // search stops at the first entry for nameID even though equal ids are not ordered by
    // location.
    const auto found = std::lower_bound(m_NamedParams.begin(), m_NamedParams.end(), std::make_pair(nameID, INT32_MIN));
    return found != m_NamedParams.end() && found->first == nameID ? found->second : -1;
}
