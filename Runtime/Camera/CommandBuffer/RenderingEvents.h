#pragma once

// The command-buffer lists of an owner's rendering events: a camera's 23 events or a light's 4.
// Each entry holds one reference of its buffer; the render paths run a list at its event. Owners
// call RemoveAllCommandBuffers before destroying the table. Main thread only.

#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class RenderingCommandBuffer;
struct ProfilerInformation;
struct ShaderPassContext;

// The camera events, in value order.
enum RenderCameraEventType
{
    kBeforeDepthTexture = 0,
    kAfterDepthTexture,
    kBeforeDepthNormalsTexture,
    kAfterDepthNormalsTexture,
    kBeforeGBuffer,
    kAfterGBuffer,
    kBeforeLighting,
    kAfterLighting,
    kBeforeFinalPass,
    kAfterFinalPass,
    kBeforeForwardOpaque,
    kAfterForwardOpaque,
    kBeforeImageEffectsOpaque,
    kAfterImageEffectsOpaque,
    kBeforeSkybox,
    kAfterSkybox,
    kBeforeForwardAlpha,
    kAfterForwardAlpha,
    kBeforeImageEffects,
    kAfterImageEffects,
    kAfterEverything,
    kBeforeReflections,
    kAfterReflections,
    kRenderCameraEventCount
};

// The light events, in value order.
enum RenderLightEventType
{
    kBeforeShadowMap = 0,
    kAfterShadowMap,
    kBeforeScreenspaceMask,
    kAfterScreenspaceMask,
    kRenderLightEventCount
};

class RenderingEvents
{
public:
    typedef dynamic_array<RenderingCommandBuffer*> BufferList;

    explicit RenderingEvents(int eventCount);
    // The same number of lists, each entry a fresh copy of its buffer.
    RenderingEvents(const RenderingEvents& other);
    RenderingEvents& operator=(const RenderingEvents&) = delete;
    ~RenderingEvents() = default;

    int  GetEventCount() const                  { return int(m_Lists.size()); }
    bool IsValidEvent(int event) const          { return event >= 0 && event < GetEventCount(); }

    // Every operation below takes a valid event index (callers refuse others).
    // Appends with one more reference; the same buffer may be added several times. A null
    // buffer logs the error with the owner's class name ("Camera", "Light") and changes nothing.
    void AddCommandBuffer(int event, RenderingCommandBuffer* buffer, const char* ownerName);
    // Removes every occurrence, dropping one reference each; the others keep their order.
    void RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    const BufferList& GetCommandBuffers(int event) const { return m_Lists[size_t(event)]; }
    int  GetCommandBufferCount() const;

    // Runs the event's buffers in order under the marker of its name; nothing for an empty list.
    void ExecuteCommandBuffers(int event, ShaderPassContext& context, const ProfilerInformation* markers, int ownerInstanceID) const;
    // Returns every buffer's temporary render textures to the pool.
    void ReleaseTemporaries();

private:
    std::vector<BufferList> m_Lists;
};

// The markers "CommandBuffer.<event>" of the camera and the light events, by event.
extern const ProfilerInformation kCameraEventMarkers[kRenderCameraEventCount];
extern const ProfilerInformation kLightEventMarkers[kRenderLightEventCount];
