/*
 * Shadows one stage's float registers so that draws send changed constants in few calls.
 * SetConstantF stores values and marks registers pending, and Flush uploads straight from the
 * stored values, so the last write before a flush is what the device gets.
 */
#include "Runtime/GfxDevice/d3d/D3D9ConstantCache.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

D3D9ConstantCache::D3D9ConstantCache()
{
    Invalidate();
}

void D3D9ConstantCache::Invalidate()
{
    std::memset(m_State, 0, sizeof(m_State));
    std::memset(m_Values, 0, sizeof(m_Values));
    m_Pending.clear();
}

void D3D9ConstantCache::SetConstantF(int first, const float* values, int count)
{
    // Comparing count with kRegisters - first avoids the overflow that first + count could hit;
    // 255 with a count of 2 fails because 2 > 1.
    if (values == nullptr || first < 0 || count <= 0 || count > kRegisters - first)
    {
        ErrorString(Format("D3D9: shader constants %d to %d are outside the %d registers", first, first + count - 1,
                           static_cast<int>(kRegisters))
                        .c_str());
        return;
    }
    float* cached = m_Values + first * 4;
    // The state has to be known and not pending. After Invalidate the stored zeros do not count as
    // known, so a write of zeros is still sent.
    if (count == 1 && m_State[first] == kKnown && std::memcmp(cached, values, 4 * sizeof(float)) == 0)
        return;
    std::memcpy(cached, values, static_cast<size_t>(count) * 4 * sizeof(float));
    bool allPending = true;
    for (int i = first; i < first + count; ++i)
        allPending = allPending && (m_State[i] & kPendingBit) != 0;
    // Registers already pending lie in queued ranges, and Flush will pick up the new values from
    // there.
    if (allPending)
        return;
    // If just some were pending, the whole range is queued again and the overlap goes out twice
    // with the same values.
    for (int i = first; i < first + count; ++i)
        m_State[i] = kKnown | kPendingBit;
    if (!m_Pending.empty() && m_Pending.back().end == first)
        m_Pending.back().end += count;
    else
        m_Pending.push_back({first, first + count});
}

void D3D9ConstantCache::Flush(IDirect3DDevice9* device, Stage stage)
{
    for (const Range& range : m_Pending)
    {
        const float* values = m_Values + range.first * 4;
        const UINT count = static_cast<UINT>(range.end - range.first);
        if (stage == kVertex)
            device->SetVertexShaderConstantF(static_cast<UINT>(range.first), values, count);
        else
            device->SetPixelShaderConstantF(static_cast<UINT>(range.first), values, count);
        for (int i = range.first; i < range.end; ++i)
            m_State[i] = kKnown;
    }
    m_Pending.clear();
}
