#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <cstring>

namespace
{
void LookUpValue(const DisplayListValueSource* values, int kind, const DisplayListPatch& patch, void* value)
{
    if (values != nullptr)
        values->GetValue(static_cast<DisplayListValueKind>(kind), patch, value);
    else
        GetAbsentDisplayListValue(static_cast<DisplayListValueKind>(kind), value);
}
} // namespace

DisplayListContext::DisplayListContext()
    : stream(ThreadedStreamBuffer::kModeGrowable, ThreadedStreamBuffer::kDefaultGrowStep)
{
    Reset();
}

void DisplayListContext::Reset()
{
    stream.ResetGrowable();
    for (std::vector<DisplayListPatch>& kind : patches)
        kind.clear();
    for (GfxDisplayList* list : calledLists)
        list->Release();
    calledLists.clear();
    failed = false;
    shadersSet = false;
    for (bool& active : stageActive)
        active = false;
    stencilBits = 0;
}

ThreadedDisplayList::ThreadedDisplayList(GfxClientDevice& client, const void* bytes, uint32_t size, DisplayListContext& context)
    : m_Client(client)
    , m_Bytes(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size)
    , m_ShadersSet(context.shadersSet)
    , m_StencilBits(context.stencilBits)
{
    for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
        m_Patches[kind] = context.patches[kind];
    m_CalledLists.swap(context.calledLists);
    std::memcpy(m_StageActive, context.stageActive, sizeof(m_StageActive));
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    for (GfxDisplayList* list : m_CalledLists)
        list->Release();
}

void ThreadedDisplayList::Call(const DisplayListValueSource* values)
{
    m_Client.CallDisplayList(*this, values);
}

uint32_t ThreadedDisplayList::WritePatchValues(ThreadedStreamBuffer& stream, const DisplayListValueSource* values) const
{
    uint32_t written = 0;
    for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
    {
        const std::vector<DisplayListPatch>& patches = m_Patches[kind];
        if (patches.empty())
            continue;
        const uint32_t size = kDisplayListValueSizes[kind];
        uint8_t* block = static_cast<uint8_t*>(stream.GetWriteDataPointer(static_cast<uint32_t>(patches.size()) * size));
        if (block == nullptr)
            return written;
        written += static_cast<uint32_t>(patches.size()) * size;
        for (const DisplayListPatch& patch : patches)
        {
            LookUpValue(values, kind, patch, block);
            block += size;
        }
    }
    return written;
}

void ThreadedDisplayList::PatchInPlace(const DisplayListValueSource* values)
{
    for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
        for (const DisplayListPatch& patch : m_Patches[kind])
            LookUpValue(values, kind, patch, m_Bytes.data() + patch.dataOffset);
}

void ThreadedDisplayList::ApplyPatchValues(ThreadedStreamBuffer& stream)
{
    for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
    {
        const std::vector<DisplayListPatch>& patches = m_Patches[kind];
        if (patches.empty())
            continue;
        const uint32_t size = kDisplayListValueSizes[kind];
        const uint8_t* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(static_cast<uint32_t>(patches.size()) * size));
        if (block == nullptr)
            return;
        for (const DisplayListPatch& patch : patches)
        {
            std::memcpy(m_Bytes.data() + patch.dataOffset, block, size);
            block += size;
        }
    }
}
