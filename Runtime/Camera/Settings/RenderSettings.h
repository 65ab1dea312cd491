#pragma once

// A scene's look as a whole: fog, ambient light (three colours, an intensity, a mode and a
// spherical-harmonics probe), the skybox material, the sun, the strength of halos and flares, the
// default spot cookie and halo texture, and the default reflection. Each scene file carries one;
// the one in the manager context (the active scene's) is the one whose values are published to
// the device's built-in values and the shared pass context. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Lighting/StoredSphericalHarmonics.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/SphericalHarmonics.h"

#include <cstdint>

class Cubemap;
class Texture2D;
namespace Tolva { class Material; }

// The stored ambient probe.
typedef StoredSphericalHarmonics AmbientProbeData;

// The sun: a reference to a light component (class 108), stored as "PPtr<Light>".
struct SunReference
{
    enum { kLightClassID = 108 };
    int32_t instanceID = 0;

    Object* Resolve() const;                    // the light, loaded when needed; null when gone or not a light

    static const char* GetTypeString()      { return "PPtr<Light>"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }
};

class RenderSettings : public LevelGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    enum AmbientMode { kAmbientSkybox = 0, kAmbientTrilight = 1, kAmbientFlat = 3, kAmbientCustom = 4 };
    enum FogMode { kFogNone = 0, kFogLinear = 1, kFogExp = 2, kFogExp2 = 3 };
    enum DefaultReflectionMode { kReflectionSkybox = 0, kReflectionCustom = 1 };

    RenderSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                      // the defaults; the probe, skybox, generated reflection and sun are kept
    void CheckConsistency() override;           // density and halo strength 0..1, resolution >= 2, end >= start + 0.01, bounces 1..5
    // In the default mode, and when this is the context's manager: UpdateGlobalState.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    static void InitializeClass();              // name conversions, the active-scene callback
    static void CleanupClass();

    // --- Fog; every setter publishes the fog values again ---
    bool  GetUseFog() const                     { return m_Fog; }
    int   GetFogMode() const                    { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const       { return m_FogColor; }
    float GetFogDensity() const                 { return m_FogDensity; }
    float GetLinearFogStart() const             { return m_LinearFogStart; }
    float GetLinearFogEnd() const               { return m_LinearFogEnd; }
    void  SetUseFog(bool fog);
    void  SetUseFogNoDirty(bool fog)            { SetUseFog(fog); }
    void  SetFogMode(int mode);
    void  SetFogColor(const ColorRGBAf& color);
    void  SetFogDensity(float density);
    void  SetLinearFogStart(float start);
    void  SetLinearFogEnd(float end);
    // 1 - e^(-(density * distance)^2) with fog on, whatever the fog mode; 0 with fog off.
    float CalcFogFactor(float distance) const;

    // --- Ambient; every setter recomputes the final probe ---
    const ColorRGBAf& GetAmbientSkyColor() const     { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const  { return m_AmbientGroundColor; }
    float GetAmbientIntensity() const           { return m_AmbientIntensity; }
    int   GetAmbientMode() const                { return m_AmbientMode; }
    const SphericalHarmonicsL2& GetAmbientProbe() const      { return m_AmbientProbe.probe; }
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }
    void  SetAmbientSkyColor(const ColorRGBAf& color);
    void  SetAmbientEquatorColor(const ColorRGBAf& color);
    void  SetAmbientGroundColor(const ColorRGBAf& color);
    void  SetAmbientIntensity(float intensity);
    void  SetAmbientMode(int mode);
    void  SetAmbientLightOld(const ColorRGBAf& color);       // all three colours
    // Nothing when every coefficient is within 0.00001 of the stored one.
    void  SetAmbientProbe(const SphericalHarmonicsL2& probe);
    bool  IsAmbientFromSkybox() const;          // skybox mode with a skybox material
    ColorRGBAf GetFlatAmbientColor() const;     // sky x intensity, as stored
    // Sky x intensity in the active colour space (alpha as the others), then halved.
    ColorRGBAf GetFFAmbientDeviceColor() const;
    // The final probe from the mode: the stored probe (skybox with a material, custom) or the
    // colours' gradient, in linear space.
    void  UpdateFinalAmbientProbe();
    // "glstate_lightmodel_ambient" and "tolva_AmbientSky/Equator/Ground", and the lightmap decode
    // values of the active lightmap settings; a render loop calls it before drawing.
    void  SetupAmbient() const;

    // --- Halos, flares ---
    float GetHaloStrength() const               { return m_HaloStrength; }
    float GetFlareStrength() const              { return m_FlareStrength; }
    float GetFlareFadeSpeed() const             { return m_FlareFadeSpeed; }
    void  SetHaloStrength(float strength);      // every light's halo follows
    void  SetFlareStrength(float strength);     // every light's flare follows
    void  SetFlareFadeSpeed(float speed);       // every light's flare follows

    // --- Skybox, sun, textures, reflection ---
    Tolva::Material* GetSkyboxMaterial() const;
    // An empty reference drops the generated skybox reflection.
    void  SetSkyboxMaterial(Tolva::Material* material);
    // The light named as the sun, else the brightest directional light; null without either.
    Object* GetSun() const;
    Texture2D* GetDefaultSpotCookie() const;
    Texture2D* GetHaloTexture() const;
    Cubemap* GetCustomReflection() const;
    Cubemap* GetGeneratedSkyboxReflection() const;
    // These three hand the default reflection to the reflection-probe manager.
    void  SetCustomReflection(Cubemap* cubemap);
    void  SetGeneratedSkyboxReflection(Cubemap* cubemap);
    void  CleanupGeneratedSkyboxReflection(const char* unused);
    int   GetDefaultReflectionMode() const      { return m_DefaultReflectionMode; }
    int   GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    float GetReflectionIntensity() const        { return m_ReflectionIntensity; }
    int   GetReflectionBounces() const          { return m_ReflectionBounces; }
    void  SetDefaultReflectionMode(int mode);
    void  SetDefaultReflectionResolution(int resolution);   // kept at least 2
    void  SetReflectionBounces(int bounces);                // kept in 1..5
    // A new value goes to the reflection-probe manager with the default cube map.
    void  SetReflectionIntensity(float intensity);
    // The custom reflection in the custom mode, else the generated skybox reflection (without
    // one, the sky reflection the player drew), with the reflection intensity, to the
    // reflection-probe manager.
    void  UpdateDefaultReflection();
    // In skybox reflection mode with a skybox material and no generated skybox reflection: the
    // sky drawn into the reflection-probe manager's sky cube at the default reflection
    // resolution.
    void  RenderSkyboxReflection();

    // --- Publishing ---
    // "tolva_FogStart/End/Density/Color/Params" and the fog keywords of the shared pass context.
    void  ApplyFogParams() const;
    // The spot cookie, the final probe, the fog values, the halo texture, every light's halo and
    // flare, the sky reflection and the default reflection, as a scene becomes active.
    void  UpdateGlobalState();
    // With skybox ambient and a skybox material: the ambient probe projected from the sky (kept
    // when no coefficient moves by more than 0.00001); then the final probe.
    void  CalculateAmbientProbeFromSkybox();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~RenderSettings() override;

private:
    ColorRGBAf  m_AmbientSkyColor;
    ColorRGBAf  m_AmbientEquatorColor;
    ColorRGBAf  m_AmbientGroundColor;
    AmbientProbeData m_AmbientProbe;
    float       m_AmbientIntensity;
    int32_t     m_AmbientMode;
    SphericalHarmonicsL2 m_FinalAmbientProbe;
    float       m_HaloStrength;
    float       m_FlareStrength;
    float       m_FlareFadeSpeed;
    bool        m_Fog;
    int32_t     m_FogMode;
    ColorRGBAf  m_FogColor;
    float       m_LinearFogStart;
    float       m_LinearFogEnd;
    float       m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Tolva::Material> m_SkyboxMaterial;
    float       m_ReflectionIntensity;
    int32_t     m_DefaultReflectionMode;
    int32_t     m_DefaultReflectionResolution;
    int32_t     m_ReflectionBounces;
    PPtr<Cubemap> m_CustomReflection;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    SunReference m_Sun;
};

// The render settings of the active scene (context slot 24), or null.
RenderSettings* GetRenderSettingsPtr();
