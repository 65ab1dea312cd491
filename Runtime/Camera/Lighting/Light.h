#pragma once

// The component that makes a game object emit light: its kind, colour, intensity, range, spot
// angle, shadow settings, culling mask and render mode, kept with its transform's matrices in the
// light's shared record (SharedLightData), which it copies before a change while anyone else
// holds it. While enabled on an active game object the light is listed in the light manager, in
// the order lights joined it.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class Flare;
class RenderingEvents;
class Texture;

class Light : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Light, Tolva::Behaviour, 108, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Light(MemLabelId label, ObjectCreationMode mode);

    // Command buffers run at the light's shadow events (RenderLightEventType); not stored.
    RenderingEvents& GetRenderingEvents()       { return *m_RenderingEvents; }
    const RenderingEvents& GetRenderingEvents() const { return *m_RenderingEvents; }

    // The record renderers and culling read; a holder keeps it unchanged while the light moves on
    // to a copy at its next change.
    SharedLightData& GetSharedLightData() const { return *m_SharedData; }
    // Copies the record first when anyone else holds it; every writer calls it before writing.
    void  UnshareLightData();

    LightType GetType() const                   { return LightType(m_SharedData->m_Type); }
    // The setters below renew the record's derived values and the light's halo and flare records.
    void  SetType(LightType type);              // unchecked
    const ColorRGBAf& GetColor() const          { return m_SharedData->m_Color; }
    void  SetColor(const ColorRGBAf& color);
    float GetIntensity() const                  { return m_SharedData->m_Intensity; }
    void  SetIntensity(float intensity);        // clamped to 0..8
    float GetRange() const                      { return m_SharedData->m_Range; }
    void  SetRange(float range);                // below 0 becomes 0
    float GetSpotAngle() const                  { return m_SharedData->m_SpotAngle; }
    void  SetSpotAngle(float degrees);          // clamped to 1..179
    bool  GetDrawHalo() const                   { return m_SharedData->m_DrawHalo; }
    void  SetDrawHalo(bool draw);               // the halo record made or deleted
    int   GetShadows() const                    { return m_SharedData->m_Shadows.m_Type; }
    void  SetShadows(int type);                 // stored, nothing renewed
    const ShadowSettings& GetShadowSettings() const { return m_SharedData->m_Shadows; }
    // strength, biases and near plane as they are written: stored, nothing renewed
    ShadowSettings& GetShadowSettingsForWrite() { UnshareLightData(); return m_SharedData->m_Shadows; }
    // the light's own map resolution class, or the quality level's when it has none (0..3)
    int   GetShadowResolution() const           { return m_SharedData->GetShadowResolution(); }
    // cotangent of half the spot angle
    float GetSpotCotangent() const              { return m_SharedData->m_SpotCotangent; }
    // The cookie texture (a cube map for a point light), null without one; a directional light's
    // cookie covers cookieSize world units.
    Texture* GetCookie() const                  { return m_SharedData->GetCookie(); }
    // Stores the cookie (null: none), then checks the light's consistency: a cookie of the wrong
    // kind, or a spot light's cookie that is not square, is dropped. The same cookie: nothing.
    void  SetCookie(Texture* cookie);
    float GetCookieSize() const                 { return m_SharedData->m_CookieSize; }
    void  SetCookieSize(float size);            // below 0 becomes 0
    uint32_t GetCullingMask() const             { return m_SharedData->m_CullingMask.m_Bits; }
    void  SetCullingMask(uint32_t mask);        // stored, nothing renewed
    int   GetRenderMode() const                 { return m_SharedData->m_RenderMode; }
    void  SetRenderMode(int mode);              // stored, nothing renewed
    int   GetLightmapping() const               { return m_SharedData->m_Lightmapping; }
    void  SetLightmapping(int mode);            // stored, nothing renewed
    bool  GetActuallyLightmapped() const        { return m_SharedData->m_ActuallyLightmapped; }
    void  SetActuallyLightmapped(bool baked);   // the same value: nothing (and no copy)
    float GetBounceIntensity() const            { return m_BounceIntensity; }
    void  SetBounceIntensity(float intensity)   { m_BounceIntensity = intensity; }   // stored, nothing renewed

    // colour × intensity, alpha included, in gamma space
    ColorRGBAf GetFinalColor() const            { return m_SharedData->GetFinalColor(); }
    // The constants per-vertex and forward lighting read, as of the light's last change; its
    // colour is what shaders receive as the light's colour (in linear space while the active
    // colour space is).
    const VertexLightData& GetVertexLightData() const { return m_SharedData->m_VertexLight; }
    // (0.3 r + 0.59 g + 0.11 b) × intensity
    float GetLuminance() const                  { return m_SharedData->GetLuminance(); }
    // 1 / cos of half the spot angle
    float GetSpotSecant() const                 { return m_SharedData->m_SpotSecant; }
    // the transform's position and its z axis (where a spot or directional light shines), as of
    // its last change
    Vector3f GetWorldPosition() const           { return m_SharedData->GetWorldPosition(); }
    Vector3f GetForward() const                 { return m_SharedData->GetForward(); }
    // the transform's local-to-world and world-to-local matrices without scale
    const Matrix4x4f& GetLocalToWorldMatrix() const { return m_SharedData->m_LocalToWorld; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_SharedData->m_WorldToLocal; }

    void Reset() override;
    void CheckConsistency() override;
    void MainThreadCleanup() override;          // lets go of the record
    void AddToManager() override;               // also its halo record when it draws a halo
    void RemoveFromManager() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    uint32_t CalculateSupportedMessages() override;
    // the transform-changed message, the old name of the bounce intensity, the animation binding
    static void InitializeClass();
    static void CleanupClass();
    int  GetHaloHandle() const                  { return m_HaloHandle; }
    // A light that draws a halo fills its record anew (after a change of the halo strength).
    void RenewHalo()                            { if (m_HaloHandle != 0) SetupHalo(true); }
    Flare* GetFlare() const;
    void  SetFlare(Flare* flare);               // the flare record follows while the light is listed
    int   GetFlareHandle() const                { return m_FlareHandle; }   // -1 without a flare record
    // The flare record filled anew from the light and the render settings' flare strength and
    // fade speed; deleted when the light has no flare or is not listed.
    void  SetupFlare();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Light() override;

private:
    friend class LightManager;
    // With wanted: its halo record made when missing and filled from the light and the render
    // settings; without: the record deleted.
    void SetupHalo(bool wanted);
    // After a change of what the halo and flare show: both records renewed (or deleted).
    void OnLightDataChanged();
    // Data of version 5 and before stored half the intensity, in gamma space: doubled, and moved
    // to linear space's gamma curve while the active colour space is linear.
    void ConvertVersion5Intensity();
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    // The transform's matrices into the record, then its derived values renewed.
    void UpdateTransformAndDerivedValues();
    ListNode<Light> m_ListNode;

    SharedLightData* m_SharedData;
    float       m_BounceIntensity;
    int32_t     m_HaloHandle = 0;               // the halo manager's record while one is drawn; not stored
    int32_t     m_FlareHandle = -1;             // the flare manager's record while one is drawn; not stored
    std::unique_ptr<RenderingEvents> m_RenderingEvents;
};

// The enabled lights on active game objects, in joining order; a light that joins again moves to
// the end. Main thread only.
// A light's halo colour: its colour times intensity times the halo strength in gamma space, each
// channel rounded to a byte.
ColorRGBA32 CalculateLightHaloColor(const ColorRGBAf& color, float intensity, float haloStrength);

class LightManager
{
public:
    typedef List<ListNode<Light>> Lights;

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    const Lights& GetAllLights() const          { return m_Lights; }
    // The listed lights of this type whose culling mask has the bit of layer (taken mod 32), in
    // list order.
    std::vector<Light*> GetLights(LightType type, int layer) const;
    bool IsEmpty() const                        { return m_Lights.empty(); }

private:
    Lights m_Lights;
};

LightManager& GetLightManager();

// The command buffers at the shadow events of the light of this instance ID; null when it is gone.
// Main thread.
RenderingEvents* GetLightRenderingEvents(int lightInstanceID);

// The brightest directional light of the light manager (luminance, × 16 with shadows; render
// mode "not important" never chosen; the earlier one on ties), or null. With usableOnly, lights
// that light nothing (no culling mask, intensity below 0.001, baked only) are passed over.
Light* FindBrightestDirectionalLight(bool usableOnly);

template<class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    if (transfer.IsReading() || transfer.IsReadingPPtr())
        UnshareLightData();
    SharedLightData& data = *m_SharedData;
    transfer.Transfer(data.m_Type, "m_Type", TransferMetaFlags(0x800));
    transfer.Transfer(data.m_Color, "m_Color", TransferMetaFlags(0x800));
    transfer.Transfer(data.m_Intensity, "m_Intensity");
    transfer.Transfer(data.m_Range, "m_Range", TransferMetaFlags(0x800));
    transfer.Transfer(data.m_SpotAngle, "m_SpotAngle", TransferMetaFlags(0x800));
    // Data of version 2 and before kept no cookie size: a spot's cookie spanned twice its angle.
    if (transfer.IsVersionSmallerOrEqual(2))
        data.m_CookieSize = data.m_SpotAngle * 2.0f;
    else
        transfer.Transfer(data.m_CookieSize, "m_CookieSize");
    transfer.Transfer(data.m_Shadows, "m_Shadows");
    transfer.Transfer(data.m_Cookie, "m_Cookie");
    transfer.Transfer(data.m_DrawHalo, "m_DrawHalo", TransferMetaFlags(0x800));
    transfer.Transfer(data.m_ActuallyLightmapped, "m_ActuallyLightmapped", TransferMetaFlags(0x800001));
    transfer.Align();
    transfer.TransferWithTypeString(data.m_Flare, "m_Flare", "PPtr<Flare>");
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    transfer.Transfer(data.m_CullingMask, "m_CullingMask");
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(5))
        ConvertVersion5Intensity();
}
