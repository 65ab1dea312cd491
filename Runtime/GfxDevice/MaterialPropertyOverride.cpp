/*
 * Turns property values into a partial parameter buffer for a bound program and remembers which
 * parameters it set, so that they can be undone. PassApplied starts over with a copy of the pass's
 * buffer. ApplyTo then checks the values, lets Prepare build the buffer, and writes the pass's
 * buffer first when Prepare asks for it. Prepare finds parameters by name, compares them with
 * those the previous override set, and writes the result block by block. The touched lists carry
 * over from one Prepare to the next, so a caller must apply its result for them to stay true.
 */
#include "Runtime/GfxDevice/MaterialPropertyOverride.h"

#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// The kind of value a parameter reads: a matrix (or an array) takes 64 bytes, the rest 16.
bool IsMatrixParam(const GpuProgramParameters::ValueParameter& param)
{
    // An array of vectors counts as a matrix too, so it takes one 64-byte value.
    return param.m_IsMatrix != 0 || param.m_ArraySize > 1;
}

// Whether a value of kind may stand for the parameter: floats for single floats, vectors for
// vectors, matrices for matrices and arrays.
bool KindFits(int kind, const GpuProgramParameters::ValueParameter& param)
{
    if (IsMatrixParam(param))
        return kind == GfxPropertyValues::kMatrix;
    return param.m_ColCount == 1 ? kind == GfxPropertyValues::kFloat : kind == GfxPropertyValues::kVector;
}

// The (block | position << 16) location of name, as GpuProgramParameters::FindParam answers it;
// a set not yet made ready (never given values) is searched block by block.
int FindParamLocation(const GpuProgramParameters& params, int name)
{
    if (params.GetStatus() == GpuProgramParameters::kStatusReady)
        return params.FindParam(name);
    const std::vector<GpuProgramParameters::ConstantBuffer>& constantBuffers = params.GetConstantBuffers();
    // Block -1 is the global block; it is searched first, so it wins when a name occurs twice. It
    // is stored as 0xFFFF: position 2 there gives 0x2FFFF, while position 2 in constant buffer 0
    // gives 0x20000.
    for (int block = -1; block < static_cast<int>(constantBuffers.size()); ++block)
    {
        const std::vector<GpuProgramParameters::ValueParameter>& list =
            block < 0 ? params.GetValueParams() : constantBuffers[static_cast<size_t>(block)].m_ValueParams;
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i].m_Name == name)
                return (block & 0xFFFF) | static_cast<int>(i << 16);
        }
    }
    return -1;
}

bool Contains(const dynamic_array<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}
}

MaterialPropertyOverride::MaterialPropertyOverride() : m_PassKnown(false), m_Active(false)
{
}

void MaterialPropertyOverride::PassApplied(const uint8_t* buffer, uint32_t size)
{
    m_Active = false;
    m_Touched.clear();
    m_TouchedUnits.clear();
    // With null the old bytes stay in m_PassBuffer, but this flag makes GetPassBuffer answer null.
    m_PassKnown = buffer != nullptr;
    if (buffer == nullptr)
        return;
    m_PassBuffer.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(m_PassBuffer.data(), buffer, size);
}

void MaterialPropertyOverride::PassAppliedFromStages(const GpuProgram* active, const GpuProgramParameters* activeParams,
                                                     GpuProgram* const programs[], const GpuProgramParameters* const params[],
                                                     const uint8_t* const buffers[], const uint32_t sizes[], int stageCount)
{
    for (int stage = 0; stage < stageCount; ++stage)
    {
        // Both must match: a stage with the same program but other parameters is not the current
        // one.
        if (active != nullptr && programs[stage] == active && params[stage] == activeParams)
        {
            PassApplied(buffers[stage], sizes[stage]);
            return;
        }
    }
    PassApplied(nullptr, 0);
}

void MaterialPropertyOverride::ApplyTo(GpuProgram& program, const GpuProgramParameters& params, const GfxPropertyValues& values)
{
    // Returns before Prepare, so the record of the active override stays as it was.
    if (!values.IsValid())
    {
        ErrorString("GfxDevice: per-renderer property values lie outside their bytes; they are not applied");
        return;
    }
    bool restorePass = false;
    const uint8_t* buffer = Prepare(params, values, restorePass);
    // The pass's values go first because the override's buffer holds only its own parameters and
    // must end up on top. When buffer is null, this write alone takes the last override away.
    if (restorePass)
        program.ApplyGpuProgram(params, GetPassBuffer());
    if (buffer != nullptr)
        program.ApplyGpuProgram(params, buffer);
}

void MaterialPropertyOverride::AppendInt(int32_t value)
{
    const size_t at = m_Buffer.size();
    m_Buffer.resize_uninitialized(at + sizeof(value));
    std::memcpy(m_Buffer.data() + at, &value, sizeof(value));
}

// The result points into m_Buffer, so it holds only until the next call refills it.
const uint8_t* MaterialPropertyOverride::Prepare(const GpuProgramParameters& params, const GfxPropertyValues& values, bool& restorePass)
{
    restorePass = false;
    m_Entries.clear();
    m_Textures.clear();
    m_NextTouched.clear();
    m_NextTouchedUnits.clear();
    const std::vector<GpuProgramParameters::ConstantBuffer>& constantBuffers = params.GetConstantBuffers();

    // Values lie sorted by kind: those of one kind run from kindBegin[kind] up to, not including,
    // kindBegin[kind + 1].
    for (int kind = GfxPropertyValues::kFloat; kind <= GfxPropertyValues::kMatrix; ++kind)
    {
        for (int i = values.kindBegin[kind]; i < values.kindBegin[kind + 1]; ++i)
        {
            const int location = FindParamLocation(params, values.names[i]);
            if (location < 0)
                continue;
            const int block = location & 0xFFFF;
            const size_t position = static_cast<size_t>(location) >> 16;
            const std::vector<GpuProgramParameters::ValueParameter>& list =
                block == 0xFFFF ? params.GetValueParams() : constantBuffers[static_cast<size_t>(block)].m_ValueParams;
            const GpuProgramParameters::ValueParameter& param = list[position];
            if (!KindFits(kind, param))
                continue;
            const int32_t order = block == 0xFFFF ? 0 : block + 1;
            m_Entries.push_back(Entry{order, param.m_Index, i, IsMatrixParam(param) ? 1 : 0});
            // Block and index make one key: byte 16 of constant buffer 0 has order 1 and gives
            // 0x1000010.
            m_NextTouched.push_back(order << 24 | (param.m_Index & 0xFFFFFF));
        }
    }
    const std::vector<GpuProgramParameters::TextureParameter>& textures = params.GetTextureParams();
    for (int i = values.kindBegin[GfxPropertyValues::kTexture]; i < values.kindBegin[GfxPropertyValues::kTexture + 1]; ++i)
    {
        int32_t textureID = 0;
        std::memcpy(&textureID, values.values + values.offsets[i], sizeof(textureID));
        // No texture: the pass's own (the material's, or the property's default) stays.
        if (textureID == 0)
            continue;
        // There is no break on a match: when several parameters have the name, the texture goes to
        // each of their units.
        for (const GpuProgramParameters::TextureParameter& texture : textures)
        {
            if (texture.m_Name != values.names[i])
                continue;
            m_Textures.push_back(TextureEntry{texture.m_Index, texture.m_SamplerIndex, textureID});
            m_NextTouchedUnits.push_back(texture.m_Index);
        }
    }

    // What the active override set and this one does not must get the pass's value back.
    if (m_Active && m_PassKnown)
    {
        for (int32_t touched : m_Touched)
            restorePass = restorePass || !Contains(m_NextTouched, touched);
        for (int32_t unit : m_TouchedUnits)
            restorePass = restorePass || !Contains(m_NextTouchedUnits, unit);
    }
    // The swap must follow the comparison above, which still needs the last override's lists. It
    // comes before the early return so that an empty override empties them and the undo is asked
    // for once.
    m_Touched.swap(m_NextTouched);
    m_TouchedUnits.swap(m_NextTouchedUnits);
    m_Active = !m_Entries.empty() || !m_Textures.empty();
    if (!m_Active)
        return nullptr;

    // Entries go block by block, in the order the values came within a block: an insertion sort,
    // stable and without the scratch memory a library stable sort takes, over a handful of entries.
    for (size_t i = 1; i < m_Entries.size(); ++i)
    {
        const Entry entry = m_Entries[i];
        size_t at = i;
        // Strictly greater, so entries of one block keep their order: blocks 0, 1, 0 become 0, 0,
        // 1 with the first 0 still in front.
        for (; at > 0 && m_Entries[at - 1].block > entry.block; --at)
            m_Entries[at] = m_Entries[at - 1];
        m_Entries[at] = entry;
    }
    m_Buffer.clear();
    const int32_t blockCount = static_cast<int32_t>(constantBuffers.size()) + 1;
    const Entry* entry = m_Entries.begin();
    // A block ends in -1 even when it has no entries, so a reader can tell blocks apart by
    // counting terminators. One global float, in a program with one constant buffer, takes 4 + 16
    // + 4 + 4 bytes, then 4 for the texture count and 4 for the last -1: 36 in all.
    for (int32_t block = 0; block < blockCount; ++block)
    {
        for (; entry != m_Entries.end() && entry->block == block; ++entry)
        {
            AppendInt(entry->index);
            // Zeroed first, so a float fills its 16 bytes with zeros behind it: 2.5 becomes 2.5,
            // 0, 0, 0.
            uint8_t value[64] = {};
            // The kind is found again from the index: with vectors beginning at 1 and matrices at
            // 3, property 2 is a vector.
            const int kind = entry->property < values.kindBegin[GfxPropertyValues::kVector]   ? GfxPropertyValues::kFloat
                             : entry->property < values.kindBegin[GfxPropertyValues::kMatrix] ? GfxPropertyValues::kVector
                                                                                              : GfxPropertyValues::kMatrix;
            std::memcpy(value, values.values + values.offsets[entry->property], GetGfxPropertyValueSize(kind));
            const size_t at = m_Buffer.size();
            const size_t size = entry->matrix ? 64 : 16;
            m_Buffer.resize_uninitialized(at + size);
            std::memcpy(m_Buffer.data() + at, value, size);
        }
        AppendInt(-1);
    }
    AppendInt(static_cast<int32_t>(m_Textures.size()));
    for (const TextureEntry& texture : m_Textures)
    {
        AppendInt(texture.unit);
        AppendInt(texture.sampler);
        AppendInt(texture.texture);
    }
    // Buffers are not laid over.
    AppendInt(-1);
    return m_Buffer.data();
}
