#pragma once

// Lays a renderer's per-renderer property values over the values the current pass gave its
// program: builds a parameter buffer (the layout GpuProgramValues writes) holding only the
// parameters whose names the values carry, found through the program's name table. The pass's
// own buffer is kept, so that a later override that leaves out a parameter an earlier one set
// can put the pass's value back first. An applied pass ends every override. Buffers are reused:
// after the first few draws nothing is allocated.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class GpuProgram;
class GpuProgramParameters;
struct GfxPropertyValues;

class MaterialPropertyOverride
{
public:
    MaterialPropertyOverride();

    // A pass bound its program with buffer (size bytes; null: unknown): no override is active.
    void PassApplied(const uint8_t* buffer, uint32_t size);
    // The same for the stages a device bound, of which active (with activeParams) is current:
    // that stage's buffer is kept; unknown when no stage holds it.
    void PassAppliedFromStages(const GpuProgram* active, const GpuProgramParameters* activeParams, GpuProgram* const programs[],
                               const GpuProgramParameters* const params[], const uint8_t* const buffers[], const uint32_t sizes[],
                               int stageCount);
    // Writes values into the current program (bound with params): the pass's values first when
    // the last override set what these do not, then these. Values that lie outside their bytes
    // are logged and not applied.
    void ApplyTo(GpuProgram& program, const GpuProgramParameters& params, const GfxPropertyValues& values);
    // The parameter buffer laying values over params, or null when none of them reaches params.
    // restorePass comes back true when the pass's buffer (GetPassBuffer) must be applied first
    // because the override before left parameters this one does not set.
    const uint8_t* Prepare(const GpuProgramParameters& params, const GfxPropertyValues& values, bool& restorePass);
    // The last pass's buffer; null when unknown.
    const uint8_t* GetPassBuffer() const { return m_PassKnown ? m_PassBuffer.data() : nullptr; }
    bool IsActive() const               { return m_Active; }

private:
    struct Entry
    {
        int32_t block;      // 0 the global block, then 1 + the constant buffer
        int32_t index;      // the parameter's index (location or byte offset)
        int32_t property;   // index into the values
        int32_t matrix;     // 1: a 64-byte value
    };
    struct TextureEntry
    {
        int32_t unit;
        int32_t sampler;
        int32_t texture;
    };

    void AppendInt(int32_t value);

    dynamic_array<uint8_t>      m_PassBuffer;
    dynamic_array<uint8_t>      m_Buffer;
    dynamic_array<Entry>        m_Entries;          // this override's values
    dynamic_array<TextureEntry> m_Textures;
    dynamic_array<int32_t>      m_Touched;          // (block << 24 | index) of the active override's values
    dynamic_array<int32_t>      m_TouchedUnits;     // its texture units
    dynamic_array<int32_t>      m_NextTouched;
    dynamic_array<int32_t>      m_NextTouchedUnits;
    bool                        m_PassKnown;
    bool                        m_Active;
};
