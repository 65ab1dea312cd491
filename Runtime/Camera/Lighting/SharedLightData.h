#pragma once

// Everything rendering, culling and shadows read of a light, in one counted record. The light
// changes it only when it holds the sole count (copying it first otherwise), so a holder (a cull
// result, the render thread, a culling job) keeps an unchanging snapshot until it lets go.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Lighting/LightVertexRecord.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <atomic>
#include <cstdint>

class Flare;
class Texture;
class Transform;

enum LightType { kLightSpot = 0, kLightDirectional = 1, kLightPoint = 2, kLightArea = 3 };
enum LightRenderMode { kLightRenderAuto = 0, kLightRenderImportant = 1, kLightRenderNotImportant = 2 };
enum LightShadows { kShadowsNone = 0, kShadowsHard = 1, kShadowsSoft = 2 };

struct ShadowSettings
{
    int32_t m_Type = kShadowsNone;
    int32_t m_Resolution = -1;          // -1: the quality level's
    float   m_Strength = 1.0f;
    float   m_Bias = 0.05f;
    float   m_NormalBias = 0.4f;
    float   m_NearPlane = 0.2f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", TransferMetaFlags(0x800));
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
        transfer.Transfer(m_NearPlane, "m_NearPlane");
    }
};

class SharedLightData
{
public:
    // Held once; a new light's values (Reset), identity matrices.
    SharedLightData();
    // Held once; every field copied.
    SharedLightData(const SharedLightData& other);
    SharedLightData& operator=(const SharedLightData&) = delete;

    void AddRef()                       { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The holder that drops the last count destroys the record; any thread may.
    void Release();
    int  GetRefCount() const            { return m_RefCount.load(std::memory_order_acquire); }

    // A new light's values: a white point light of intensity 1 and range 10, a 30° spot angle,
    // cookie size 10, no shadows, all layers, lightmapping 4. Derived values not renewed.
    void Reset();
    // A cookie of the wrong kind (a point light takes only a cube map, the others anything but
    // one) dropped silently; a spot light's cookie that is not square dropped with an error;
    // then the type, lightmapping, range, spot angle, cookie size and shadow values clamped.
    void CheckConsistency();
    // has-cookie, linear colour, the spot angle's cotangent and secant and the vertex-light
    // record, from the stored values and matrices.
    void UpdateDerivedValues();
    // The transform's local-to-world and world-to-local matrices without scale.
    void UpdateTransform(const Transform& transform);

    Vector3f GetWorldPosition() const   { return m_LocalToWorld.GetPosition(); }
    // the transformed z axis: where a spot or directional light shines
    Vector3f GetForward() const         { return Vector3f(m_LocalToWorld.Get(0, 2), m_LocalToWorld.Get(1, 2), m_LocalToWorld.Get(2, 2)); }
    // (0.3 r + 0.59 g + 0.11 b) × intensity, the weighted sum rounded to float first
    float GetLuminance() const;
    // colour × intensity, alpha included, in gamma space
    ColorRGBAf GetFinalColor() const;
    // the light's own map resolution class, or the quality level's when it has none (0..3)
    int GetShadowResolution() const;
    // The cookie texture, null without one (main thread: it may load the texture).
    Texture* GetCookie() const;
    bool HasShadows() const             { return m_Shadows.m_Type != kShadowsNone; }

    int32_t     m_LightInstanceID = 0;  // the owning light, the object of log messages
    ColorRGBAf  m_Color;
    BitField    m_CullingMask;
    int32_t     m_Type;
    float       m_Intensity;
    float       m_Range;
    float       m_SpotAngle;            // full cone, degrees
    float       m_CookieSize;
    float       m_SpotCotangent;        // derived: of half the spot angle
    float       m_SpotSecant;           // derived: 1 / cos of half the spot angle
    int32_t     m_RenderMode;
    int32_t     m_Lightmapping;
    bool        m_HasCookie = false;    // derived
    bool        m_DrawHalo;
    bool        m_ActuallyLightmapped = false;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    ShadowSettings m_Shadows;
    VertexLightData m_VertexLight;      // derived
    ColorRGBAf  m_LinearColor;          // derived: colour × intensity with red, green, blue linearised
    Matrix4x4f  m_LocalToWorld = Matrix4x4f::identity;
    Matrix4x4f  m_WorldToLocal = Matrix4x4f::identity;

private:
    ~SharedLightData() = default;

    std::atomic<int> m_RefCount;
};
