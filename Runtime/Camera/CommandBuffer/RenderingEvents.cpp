/*
 * Keeps one list of command buffers per rendering event and replays a list when its event comes.
 * Adding takes a reference for each entry and removing gives it back, so a buffer stays alive
 * while it is listed. The lists hold raw pointers and do not release them when destroyed, so they
 * must be emptied through the remove methods first. Event numbers index the lists and the marker
 * tables without a range check.
 */
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

// The order must match RenderCameraEventType, since ExecuteCommandBuffers picks the marker by
// event number: kBeforeGBuffer is 4 and takes the fifth entry. A missing entry would still
// compile, leaving the last one zeroed and shifting the names after the gap.
const ProfilerInformation kCameraEventMarkers[kRenderCameraEventCount] = {
    {"CommandBuffer.BeforeDepthTexture", kProfilerRender},       {"CommandBuffer.AfterDepthTexture", kProfilerRender},
    {"CommandBuffer.BeforeDepthNormalsTexture", kProfilerRender}, {"CommandBuffer.AfterDepthNormalsTexture", kProfilerRender},
    {"CommandBuffer.BeforeGBuffer", kProfilerRender},            {"CommandBuffer.AfterGBuffer", kProfilerRender},
    {"CommandBuffer.BeforeLighting", kProfilerRender},           {"CommandBuffer.AfterLighting", kProfilerRender},
    {"CommandBuffer.BeforeFinalPass", kProfilerRender},          {"CommandBuffer.AfterFinalPass", kProfilerRender},
    {"CommandBuffer.BeforeForwardOpaque", kProfilerRender},      {"CommandBuffer.AfterForwardOpaque", kProfilerRender},
    {"CommandBuffer.BeforeImageEffectsOpaque", kProfilerRender}, {"CommandBuffer.AfterImageEffectsOpaque", kProfilerRender},
    {"CommandBuffer.BeforeSkybox", kProfilerRender},             {"CommandBuffer.AfterSkybox", kProfilerRender},
    {"CommandBuffer.BeforeForwardAlpha", kProfilerRender},       {"CommandBuffer.AfterForwardAlpha", kProfilerRender},
    {"CommandBuffer.BeforeImageEffects", kProfilerRender},       {"CommandBuffer.AfterImageEffects", kProfilerRender},
    {"CommandBuffer.AfterEverything", kProfilerRender},          {"CommandBuffer.BeforeReflections", kProfilerRender},
    {"CommandBuffer.AfterReflections", kProfilerRender},
};

// Same rule, by RenderLightEventType. The numbers overlap with the camera's, so the table passed
// in must fit the owner: 2 is BeforeScreenspaceMask here but BeforeDepthNormalsTexture there.
const ProfilerInformation kLightEventMarkers[kRenderLightEventCount] = {
    {"CommandBuffer.BeforeShadowMap", kProfilerRender},
    {"CommandBuffer.AfterShadowMap", kProfilerRender},
    {"CommandBuffer.BeforeScreenspaceMask", kProfilerRender},
    {"CommandBuffer.AfterScreenspaceMask", kProfilerRender},
};

RenderingEvents::RenderingEvents(int eventCount)
    : m_Lists(size_t(eventCount), BufferList(kMemRenderer))
{
}

RenderingEvents::RenderingEvents(const RenderingEvents& other)
    : m_Lists(other.m_Lists.size(), BufferList(kMemRenderer))
{
    // A new buffer starts with one reference, which the new list owns, so no Retain follows. A
    // buffer listed twice becomes two separate copies, and the original pointers no longer match
    // anything in the new lists.
    for (size_t i = 0; i < other.m_Lists.size(); ++i)
        for (RenderingCommandBuffer* buffer : other.m_Lists[i])
            m_Lists[i].push_back(buffer != nullptr ? TOLVA_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer) : nullptr);
}

void RenderingEvents::AddCommandBuffer(int event, RenderingCommandBuffer* buffer, const char* ownerName)
{
    if (buffer == nullptr)
    {
        ErrorString(Format("A null command buffer was passed to %s.AddCommandBuffer", ownerName).c_str());
        return;
    }
    // This reference belongs to the list entry, so the caller may drop its own afterwards.
    buffer->Retain();
    m_Lists[size_t(event)].push_back(buffer);
}

void RenderingEvents::RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    BufferList& list = m_Lists[size_t(event)];
    // Compacts the list in place: kept never passes i, so no unread entry is overwritten. Removing
    // A from A, B, A releases A twice and leaves B. A null argument removes nothing.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == buffer && buffer != nullptr)
            buffer->Release();
        else
            list[kept++] = list[i];
    }
    list.resize_uninitialized(kept);
}

void RenderingEvents::RemoveCommandBuffers(int event)
{
    BufferList& list = m_Lists[size_t(event)];
    for (RenderingCommandBuffer* buffer : list)
        if (buffer != nullptr)
            buffer->Release();
    // Swapping with a temporary also frees the list's storage, which resizing to zero need not do.
    BufferList().swap(list);
}

void RenderingEvents::RemoveAllCommandBuffers()
{
    for (int event = 0; event < GetEventCount(); ++event)
        RemoveCommandBuffers(event);
}

int RenderingEvents::GetCommandBufferCount() const
{
    int count = 0;
    // Counts entries, so a buffer added twice counts as two.
    for (const BufferList& list : m_Lists)
        count += int(list.size());
    return count;
}

void RenderingEvents::ExecuteCommandBuffers(int event, ShaderPassContext& context, const ProfilerInformation* markers,
                                            int ownerInstanceID) const
{
    const BufferList& list = m_Lists[size_t(event)];
    // Leaves before the profiler sample and the device event, so an unused event adds no empty
    // marker to a capture.
    if (list.empty())
        return;
    const ProfilerInformation& marker = markers[event];
    ProfilerAutoSample sample(&marker, ownerInstanceID);
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent(marker.name);
    for (RenderingCommandBuffer* buffer : list)
        if (buffer != nullptr)
            buffer->Execute(context);
    device.EndProfileEvent();
}

void RenderingEvents::ReleaseTemporaries()
{
    // A buffer is asked once per entry, so one listed under two events gets the call twice.
    for (BufferList& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            if (buffer != nullptr)
                buffer->ReleaseTemporaries();
}
