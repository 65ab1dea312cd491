#pragma once

// The component that captures the surroundings of a point into a cube map (or, for the card type,
// a flat capture) that renderers near it sample for their reflections. It holds the capture
// settings and the textures it may show: a baked one, a custom one, and a real-time one the
// player renders. While enabled on an active game object it is listed in the reflection-probe
// manager, which captures, selects and blends probes. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class RenderTexture;
class Texture;
struct ProbeRenderTarget;

enum ReflectionProbeType { kReflectionProbeCube = 0, kReflectionProbeCard = 1 };
enum ReflectionProbeMode { kReflectionProbeBaked = 0, kReflectionProbeRealtime = 1, kReflectionProbeCustom = 2 };
enum ReflectionProbeRefreshMode { kRefreshOnAwake = 0, kRefreshEveryFrame = 1, kRefreshViaScripting = 2 };
enum ReflectionProbeTimeSlicing { kTimeSliceAllFacesAtOnce = 0, kTimeSliceIndividualFaces = 1, kTimeSliceNone = 2 };

class ReflectionProbe : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(ReflectionProbe, Tolva::Behaviour, 215, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    ReflectionProbe(MemLabelId label, ObjectCreationMode mode);

    // The texture shown in the current mode: baked, the real-time one once rendered (the black
    // cube before), or custom; null for an unknown mode (error).
    Texture*  GetTexture() const;
    Vector4f  GetTextureHDRDecodeValues() const;        // of that texture, with the intensity
    AABB      GetGlobalAABB() const;                    // centre position + box offset, |box size| / 2
    Vector3f  GetExtents() const;                       // |box size| / 2
    Vector3f  GetPosition() const;                      // the transform's position

    int   GetType() const                       { return m_Type; }
    void  SetType(int type)                     { m_Type = type; }
    int   GetMode() const                       { return m_Mode; }
    void  SetMode(int mode);                    // a change makes the probe dirty
    int   GetRefreshMode() const                { return m_RefreshMode; }
    void  SetRefreshMode(int mode);             // a change makes the probe dirty
    int   GetTimeSlicingMode() const            { return m_TimeSlicingMode; }
    void  SetTimeSlicingMode(int mode)          { m_TimeSlicingMode = mode; }
    int   GetResolution() const                 { return m_Resolution; }
    void  SetResolution(int resolution)         { m_Resolution = resolution; }     // stored as given
    int   GetImportance() const                 { return m_Importance; }
    void  SetImportance(int importance)         { m_Importance = importance; }
    const Vector3f& GetBoxSize() const          { return m_BoxSize; }
    void  SetBoxSize(const Vector3f& size)      { m_BoxSize = size; }
    const Vector3f& GetBoxOffset() const        { return m_BoxOffset; }
    void  SetBoxOffset(const Vector3f& offset)  { m_BoxOffset = offset; }
    float GetNearClip() const                   { return m_NearClip; }
    void  SetNearClip(float value)              { m_NearClip = value; }
    float GetFarClip() const                    { return m_FarClip; }
    void  SetFarClip(float value)               { m_FarClip = value; }
    float GetShadowDistance() const             { return m_ShadowDistance; }
    void  SetShadowDistance(float value)        { m_ShadowDistance = value; }
    uint32_t GetClearFlags() const              { return m_ClearFlags; }
    void  SetClearFlags(uint32_t flags)         { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void  SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const             { return m_CullingMask.m_Bits; }
    void  SetCullingMask(uint32_t mask)         { m_CullingMask.m_Bits = mask; }
    float GetIntensity() const                  { return m_IntensityMultiplier; }
    void  SetIntensity(float value)             { m_IntensityMultiplier = value; }
    float GetBlendDistance() const              { return m_BlendDistance; }
    void  SetBlendDistance(float value)         { m_BlendDistance = value; }
    bool  GetHDR() const                        { return m_HDR; }
    void  SetHDR(bool hdr)                      { m_HDR = hdr; }
    bool  GetBoxProjection() const              { return m_BoxProjection; }
    void  SetBoxProjection(bool on)             { m_BoxProjection = on; }
    bool  GetUseOcclusionCulling() const        { return m_UseOcclusionCulling; }
    Texture* GetBakedTexture() const;
    void  SetBakedTexture(Texture* texture);    // a change makes the probe dirty and renews its sample
    Texture* GetCustomBakedTexture() const;
    void  SetCustomBakedTexture(Texture* texture);

    // Marks the captured image out of date; a listed real-time probe queues an immediate full render.
    void  SetDirty();
    bool  IsDirty() const                       { return m_Dirty; }
    void  ClearDirty()                          { m_Dirty = false; }
    // Queues a render (timeSlicing: a ReflectionProbeTimeSlicing) into the probe's own texture, or
    // into target when given; returns its render ID, the frame count. While a render is pending and
    // force is false, nothing is queued and the pending render's ID is returned.
    int   RenderProbe(int timeSlicing, Texture* target, bool force);
    bool  IsFinishedRendering(int renderID) const { return m_LastFinishedFrame >= renderID; }

    // Run-time state the manager keeps.
    int   GetSampleIndex() const                { return m_SampleIndex; }
    void  SetSampleIndex(int index)             { m_SampleIndex = index; }
    bool  IsRenderPending() const               { return m_RenderPending; }
    void  SetRenderPending(bool pending)        { m_RenderPending = pending; }
    int   GetLastFinishedFrame() const          { return m_LastFinishedFrame; }
    int   GetLastQueuedFrame() const            { return m_LastQueuedFrame; }
    ProbeRenderTarget* GetRenderTarget() const  { return m_RenderTarget; }
    void  SetRenderTarget(ProbeRenderTarget* target) { m_RenderTarget = target; }
    Texture* GetScriptTarget() const;
    RenderTexture* GetRealtimeTexture() const;
    void  SetRealtimeTexture(RenderTexture* texture);           // not yet valid
    // A render finished at that frame: nothing pending; MarkRealtimeTextureFinished also makes the
    // probe's own texture valid.
    void  MarkRenderFinished(int frame)         { m_RenderPending = false; m_LastFinishedFrame = frame; }
    void  MarkRealtimeTextureFinished(int frame);
    void  DestroyRealtimeTexture();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ReflectionProbe() override;

private:
    int32_t     m_Type;
    int32_t     m_Mode;
    int32_t     m_RefreshMode;
    int32_t     m_TimeSlicingMode;
    int32_t     m_Resolution;
    int32_t     m_UpdateFrequency;
    int32_t     m_Importance;
    Vector3f    m_BoxSize;
    Vector3f    m_BoxOffset;
    float       m_NearClip;
    float       m_FarClip;
    float       m_ShadowDistance;
    uint32_t    m_ClearFlags;
    ColorRGBAf  m_BackGroundColor;
    BitField    m_CullingMask;
    float       m_IntensityMultiplier;
    float       m_BlendDistance;
    bool        m_HDR;
    bool        m_BoxProjection;
    bool        m_RenderDynamicObjects;
    bool        m_UseOcclusionCulling;
    PPtr<Texture> m_CustomBakedTexture;
    PPtr<Texture> m_BakedTexture;

    // Not stored.
    bool        m_RenderPending = false;
    int32_t     m_LastFinishedFrame = -9999;
    int32_t     m_LastQueuedFrame = -1;
    int32_t     m_SampleIndex = -1;
    bool        m_Dirty = true;
    bool        m_RealtimeTextureValid = false;
    PPtr<RenderTexture> m_RealtimeTexture;      // owned
    ProbeRenderTarget* m_RenderTarget = nullptr; // borrowed from the manager's pool while rendering
    PPtr<Texture> m_ScriptTarget;
};

template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(1))
        m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);     // stored linear before
}
