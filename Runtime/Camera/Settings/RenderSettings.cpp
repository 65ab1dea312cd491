/*
 * Holds a scene's fog, ambient light, halo, flare, sky and reflection settings and hands them to
 * the renderer. A setter stores its value and then renews only what depends on it: the fog values,
 * the final ambient probe, the lights or the default reflection. UpdateGlobalState renews all of
 * these together, when the current manager is loaded and when the active scene changes. The
 * ambient colours for shaders are the exception, as they are written only by SetupAmbient.
 * Transfer saves and loads the fields and converts data written by older versions.
 */
#include "Runtime/Camera/Settings/RenderSettings.h"

#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Lighting/SkyboxAmbientProbe.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
// The largest difference in a single coefficient at which two ambient probes still count as the
// same.
const float kProbeEpsilon = 0.00001f;
const ProfilerInformation gAmbientFromSkyboxMarker("RenderSettings.CalculateAmbientProbeFromSkybox", kProfilerRender);

// Compares the probes float by float and stops at the first one that differs by more than epsilon.
// There is no summing, so many tiny differences do not add up to a change.
bool ProbesWithin(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b, float epsilon)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloats; ++i)
    {
        if (std::fabs(a.sh[i] - b.sh[i]) > epsilon)
            return false;
    }
    return true;
}

// Runs when the init registry is worked through and adds the class to the core registrations,
// which spares a direct call from elsewhere.
void AddRenderSettingsRegistration(void*)
{
    AddCoreClassRegistration(&RenderSettings::RegisterClassCallbacks);
}

// The constructor of this global enters the function above. It has no cleanup step, hence the
// null.
InitCleanupRegistration gRenderSettingsRegistration(AddRenderSettingsRegistration, nullptr);

// The built-in values the render settings publish, looked up by name once.
struct RenderSettingsParams
{
    // These are positions among the device's built-in vectors, filled in by the constructor and
    // used to write values without looking up a name each time.
    int fogStart, fogEnd, fogDensity, fogColor, fogParams;
    int lightModelAmbient, ambientSky, ambientEquator, ambientGround;
    int fogKeywords[3];             // linear, exponential, exponential squared

    RenderSettingsParams()
    {
        IsBuiltinVectorParam("tolva_FogStart", &fogStart);
        IsBuiltinVectorParam("tolva_FogEnd", &fogEnd);
        IsBuiltinVectorParam("tolva_FogDensity", &fogDensity);
        IsBuiltinVectorParam("tolva_FogColor", &fogColor);
        IsBuiltinVectorParam("tolva_FogParams", &fogParams);
        IsBuiltinVectorParam("glstate_lightmodel_ambient", &lightModelAmbient);
        IsBuiltinVectorParam("tolva_AmbientSky", &ambientSky);
        IsBuiltinVectorParam("tolva_AmbientEquator", &ambientEquator);
        IsBuiltinVectorParam("tolva_AmbientGround", &ambientGround);
        // The order must follow the fog mode values, since ApplyFogParams picks the keyword by
        // subtracting kFogLinear from the mode.
        fogKeywords[0] = ShaderKeywords::Create("FOG_LINEAR");
        fogKeywords[1] = ShaderKeywords::Create("FOG_EXP");
        fogKeywords[2] = ShaderKeywords::Create("FOG_EXP2");
    }
};

const RenderSettingsParams& RenderSettingsParamIndices()
{
    // Built on the first call and not at program start, so the shader names and keywords are
    // looked up only when something is first published.
    static const RenderSettingsParams params;
    return params;
}

bool IsLinearActiveColorSpace()
{
    return GetActiveColorSpace() == 1;
}

Vector4f AmbientColorToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

ColorRGBAf ScaledColor(const ColorRGBAf& c, float s)
{
    // Alpha is scaled along with the colour: an ambient colour with alpha 1 at intensity 2 leaves
    // with alpha 2.
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}

ColorRGBAf GammaToLinearRGB(const ColorRGBAf& c)
{
    // Alpha is not a colour value and is passed on without conversion.
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBAf RGBInActiveColorSpace(const ColorRGBAf& c)
{
    // The stored colours are gamma values, so they need converting only when drawing is linear.
    return IsLinearActiveColorSpace() ? GammaToLinearRGB(c) : c;
}

ColorRGBAf ColorDifference(const ColorRGBAf& a, const ColorRGBAf& b)
{
    // Components may be negative, and UpdateFinalAmbientProbe depends on that to darken a
    // direction as well as brighten it.
    return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}

void SetGlobalPassTexture(const char* name, Texture* texture)
{
    // Declared outside the condition because its address is passed to SetTexture below, so it must
    // live until that call is done.
    ShaderTextureObject bound;
    if (texture != nullptr)
        bound = GetShaderTextureObject(*texture, true);
    GetDefaultPassContext().properties.SetTexture(GetFastPropertyNameID(name), texture != nullptr ? &bound : nullptr);
}

// The scenes passed in are not needed: the manager found in the context is the one to publish, and
// there may be none.
void OnActiveSceneChanged(TolvaScene*, TolvaScene*)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->UpdateGlobalState();
}
}

Object* SunReference::Resolve() const
{
    // An ID of zero means that no sun was chosen, which sends GetSun to its search.
    if (instanceID == 0)
        return nullptr;
    // An object already in memory is taken first, and only a missing one is read from its file, so
    // the first call can cost a load.
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = ReadObjectFromPersistentManager(instanceID);
    // The ID may lead to an object of another class. That counts as no sun, so callers can treat
    // any result as a light.
    return object != nullptr && object->IsDerivedFrom(kLightClassID) ? object : nullptr;
}

// The numbers and modes repeat those in Reset, so a changed default has to be changed in both
// places. Colours and the built-in cookie are set only in Reset.
RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
    , m_AmbientIntensity(1.0f)
    , m_AmbientMode(kAmbientSkybox)
    , m_HaloStrength(0.5f)
    , m_FlareStrength(1.0f)
    , m_FlareFadeSpeed(3.0f)
    , m_Fog(false)
    , m_FogMode(kFogExp2)
    , m_LinearFogStart(0.0f)
    , m_LinearFogEnd(300.0f)
    , m_FogDensity(0.01f)
    , m_ReflectionIntensity(1.0f)
    , m_DefaultReflectionMode(kReflectionSkybox)
    , m_DefaultReflectionResolution(128)
    , m_ReflectionBounces(1)
{
    // Both probes start black, so ambient light read before the first update adds nothing.
    m_AmbientProbe.probe.SetZero();
    m_FinalAmbientProbe.SetZero();
}

RenderSettings::~RenderSettings()
{
}

void RenderSettings::InitializeClass()
{
    // Data stored under the first name is accepted when Transfer asks for the second, which keeps
    // files with the older field names readable.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Ambient", "m_AmbientLight");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    // Has to be paired with the removal in CleanupClass, which must name the same function.
    GlobalCallbacks::Get().activeSceneChanged.Register(OnActiveSceneChanged);
}

void RenderSettings::CleanupClass()
{
    GlobalCallbacks::Get().activeSceneChanged.Unregister(OnActiveSceneChanged);
}

// Changes the fields only. Nothing reaches the device or the lights until UpdateGlobalState or a
// setter runs.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    // Only the resource's instance ID is stored here. UpdateGlobalState repeats this lookup if the
    // cookie is empty by then.
    m_SpotCookie.SetInstanceID(GetBuiltinResources().FindResource(Texture2D::GetClassIDStatic(), "Soft.psd"));
    m_HaloTexture = static_cast<Texture2D*>(nullptr);
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = kReflectionSkybox;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = static_cast<Cubemap*>(nullptr);
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    // Keeps a reflection at least two texels wide, whatever was stored.
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // Linear fog divides by the distance between start and end, so the end is kept at least 0.01
    // behind the start: a start of 50 with an end of 20 moves the end to 50.01. The start is the
    // value that is kept.
    if (m_LinearFogStart + 0.01f > m_LinearFogEnd)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Several scenes may each bring render settings. Only the ones current in the manager context
    // may publish, or loading another scene would overwrite the look of the active one.
    if (mode == kDefaultAwakeFromLoad && GetManagerFromContext(ManagerContext::kRenderSettings) == this)
        UpdateGlobalState();
}

// --- Fog ---

void RenderSettings::SetUseFog(bool fog)                    { m_Fog = fog; ApplyFogParams(); }
// The existing lights are told at once, with the same call that UpdateGlobalState makes for their
// halos.
void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    for (ListNode<Light>& node : GetLightManager().GetAllLights())
        node.GetData()->RenewHalo();
}

// Flares are set up again on all lights, since the strength is shared by the whole scene and not
// kept for one light.
void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    for (ListNode<Light>& node : GetLightManager().GetAllLights())
        node.GetData()->SetupFlare();
}

void RenderSettings::SetFlareFadeSpeed(float speed)
{
    m_FlareFadeSpeed = speed;
    for (ListNode<Light>& node : GetLightManager().GetAllLights())
        node.GetData()->SetupFlare();
}

// The mode is stored even while fog is off and takes effect when SetUseFog turns it on.
void RenderSettings::SetFogMode(int mode)                   { m_FogMode = mode; ApplyFogParams(); }
void RenderSettings::SetFogColor(const ColorRGBAf& color)   { m_FogColor = color; ApplyFogParams(); }
void RenderSettings::SetFogDensity(float density)           { m_FogDensity = density; ApplyFogParams(); }
void RenderSettings::SetLinearFogStart(float start)         { m_LinearFogStart = start; ApplyFogParams(); }
void RenderSettings::SetLinearFogEnd(float end)             { m_LinearFogEnd = end; ApplyFogParams(); }

float RenderSettings::CalcFogFactor(float distance) const
{
    // The same squared exponential for every fog mode: lens flares fade by it as they always have.
    if (!m_Fog)
        return 0.0f;
    // The factor runs from 0 near the camera towards 1 far away. With a density of 0.01, a
    // distance of 100 gives d = 1 and a factor of about 0.63.
    const float d = m_FogDensity * distance;
    return 1.0f - std::exp(-(d * d));
}

// Publishes fog in two parts. The numbers need a graphics device and are skipped without one,
// while the shader keywords are set either way.
void RenderSettings::ApplyFogParams() const
{
    const RenderSettingsParams& index = RenderSettingsParamIndices();
    // Switching fog off acts as the mode "none" for the rest of the method and leaves the stored
    // mode alone.
    const int mode = m_Fog ? m_FogMode : kFogNone;
    if (GfxDevice* device = GetGfxDevicePointer())
    {
        BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
        const bool off = mode == kFogNone;
        // With fog off, the start and end are moved far away and the density is zero, so a shader
        // that still reads these values sees no fog at ordinary distances.
        const float start = off ? 10000.0f : m_LinearFogStart;
        const float end = off ? 20000.0f : m_LinearFogEnd;
        const float density = off ? 0.0f : m_FogDensity;
        values.SetVectorParam(index.fogStart, Vector4f(start, start, start, start));
        values.SetVectorParam(index.fogEnd, Vector4f(end, end, end, end));
        values.SetVectorParam(index.fogDensity, Vector4f(density, density, density, density));
        Vector4f params(0.0f, 0.0f, 0.0f, 0.0f);
        if (!off)
        {
            // Dividing by the logarithm lets the fog be computed with powers of two: 2 to the
            // power of -(y * distance) equals e to the power of -(density * distance), and x does
            // the same for the squared form.
            params.x = m_FogDensity * 1.2011224f;   // density / sqrt(ln 2)
            params.y = m_FogDensity * 1.442695f;    // density / ln 2
            if (mode == kFogLinear)
            {
                const float range = m_LinearFogEnd - m_LinearFogStart;
                // The fog setters do not run CheckConsistency, so start and end can meet here. The
                // inverse is then zero, which avoids a division by zero.
                const float inverse = std::fabs(range) > 0.0001f ? 1.0f / range : 0.0f;
                // With z and w, the part of the scene still visible is distance * z + w. For a
                // start of 0 and an end of 300, z is -1/300 and w is 1, which gives 1 at the
                // start, 0.5 at 150 and 0 at the end.
                params.z = -inverse;
                params.w = m_LinearFogEnd * inverse;
            }
        }
        // Written outside the condition so that turning fog off replaces the earlier values with
        // zeros.
        values.SetVectorParam(index.fogParams, params);
        values.SetVectorParam(index.fogColor, AmbientColorToVector(RGBInActiveColorSpace(m_FogColor)));
    }
    ShaderKeywordSet& keywords = GetDefaultPassContext().keywords;
    // All three are switched off first, so that a change of mode cannot leave two fog keywords on
    // together.
    for (int keyword : index.fogKeywords)
        keywords.Disable(keyword);
    // The range test keeps the index inside the array. With no fog, or an unknown mode, no keyword
    // is switched on.
    if (mode >= kFogLinear && mode <= kFogExp2)
        keywords.Enable(index.fogKeywords[mode - kFogLinear]);
}

// --- Ambient ---

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)     { m_AmbientSkyColor = color; UpdateFinalAmbientProbe(); }
// The ambient setters renew only the final probe. The colours that shaders read directly change
// when SetupAmbient next runs.
void RenderSettings::SetAmbientEquatorColor(const ColorRGBAf& color) { m_AmbientEquatorColor = color; UpdateFinalAmbientProbe(); }
void RenderSettings::SetAmbientGroundColor(const ColorRGBAf& color)  { m_AmbientGroundColor = color; UpdateFinalAmbientProbe(); }
void RenderSettings::SetAmbientIntensity(float intensity)            { m_AmbientIntensity = intensity; UpdateFinalAmbientProbe(); }
// The colours of the other modes are kept, so switching back restores the earlier look.
void RenderSettings::SetAmbientMode(int mode)                        { m_AmbientMode = mode; UpdateFinalAmbientProbe(); }

// Gives all three directions one colour and leaves the mode alone. In trilight mode the result is
// then the same as flat light.
void RenderSettings::SetAmbientLightOld(const ColorRGBAf& color)
{
    m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = color;
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetAmbientProbe(const SphericalHarmonicsL2& probe)
{
    // A probe that is practically the same is ignored, which saves the renewal when a caller sets
    // it repeatedly.
    if (ProbesWithin(probe, m_AmbientProbe.probe, kProbeEpsilon))
        return;
    m_AmbientProbe.probe = probe;
    UpdateFinalAmbientProbe();
}

// The mode alone is not enough: without a sky material there is nothing to take the light from,
// and UpdateFinalAmbientProbe then uses the sky colour as flat light.
bool RenderSettings::IsAmbientFromSkybox() const
{
    return m_AmbientMode == kAmbientSkybox && GetSkyboxMaterial() != nullptr;
}

ColorRGBAf RenderSettings::GetFlatAmbientColor() const
{
    return ScaledColor(m_AmbientSkyColor, m_AmbientIntensity);
}

ColorRGBAf RenderSettings::GetFFAmbientDeviceColor() const
{
    // The intensity is applied before the colour space conversion, and the halving after it. The
    // conversion is not linear, so another order would give another colour. In gamma space, a red
    // of 0.212 at intensity 1 leaves as 0.106.
    return ScaledColor(RGBInActiveColorSpace(ScaledColor(m_AmbientSkyColor, m_AmbientIntensity)), 0.5f);
}

void RenderSettings::UpdateFinalAmbientProbe()
{
    // A probe from the sky already has the intensity worked in by CalculateAmbientProbeFromSkybox,
    // and a custom probe is used exactly as given, so neither is scaled here.
    if (IsAmbientFromSkybox() || m_AmbientMode == kAmbientCustom)
    {
        m_FinalAmbientProbe = m_AmbientProbe.probe;
        return;
    }
    // The probe is always built from linear colours, whatever space is drawn in. SetupAmbient
    // differs in this, as it converts only for linear drawing.
    const ColorRGBAf sky = GammaToLinearRGB(ScaledColor(m_AmbientSkyColor, m_AmbientIntensity));
    ColorRGBAf equator = GammaToLinearRGB(ScaledColor(m_AmbientEquatorColor, m_AmbientIntensity));
    ColorRGBAf ground = GammaToLinearRGB(ScaledColor(m_AmbientGroundColor, m_AmbientIntensity));
    // Skybox mode gets this far only when there is no sky material. It is then treated like flat
    // light, with the sky colour on all sides.
    if (m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox)
        equator = ground = sky;
    m_FinalAmbientProbe.SetZero();
    // The equator colour is laid down evenly in all directions, and the two lights after it add
    // only what sky and ground differ by. In flat mode both differences are zero and the even
    // light is all that remains.
    m_FinalAmbientProbe.AddAmbient(equator);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorDifference(sky, equator));
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), ColorDifference(ground, equator));
}

// Works the sky's light out anew. SetAmbientIntensity does not do this, so in skybox mode a new
// intensity shows only after this method has run.
void RenderSettings::CalculateAmbientProbeFromSkybox()
{
    ProfilerAutoSample sample(&gAmbientFromSkyboxMarker);
    Tolva::Material* skybox = GetSkyboxMaterial();
    if (m_AmbientMode == kAmbientSkybox && skybox != nullptr)
    {
        SphericalHarmonicsL2 probe;
        ComputeAmbientProbeFromSkybox(skybox, probe, m_AmbientIntensity);
        // A nearly equal result is dropped, so the stored probe does not change with each small
        // rounding difference.
        if (!ProbesWithin(probe, m_AmbientProbe.probe, kProbeEpsilon))
            m_AmbientProbe.probe = probe;
    }
    // Runs for the other modes as well, so after this call the final probe fits the settings
    // whichever mode is in force.
    UpdateFinalAmbientProbe();
}

// Writes the current ambient colours to the device and changes no field. Without a device there is
// nothing to write to.
void RenderSettings::SetupAmbient() const
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const RenderSettingsParams& index = RenderSettingsParamIndices();
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    values.SetVectorParam(index.lightModelAmbient, AmbientColorToVector(GetFFAmbientDeviceColor()));
    // These three are the stored colours at full strength, unlike the halved one above, and they
    // are written the same way in every ambient mode.
    values.SetVectorParam(index.ambientSky, AmbientColorToVector(RGBInActiveColorSpace(ScaledColor(m_AmbientSkyColor, m_AmbientIntensity))));
    values.SetVectorParam(index.ambientEquator, AmbientColorToVector(RGBInActiveColorSpace(ScaledColor(m_AmbientEquatorColor, m_AmbientIntensity))));
    values.SetVectorParam(index.ambientGround, AmbientColorToVector(RGBInActiveColorSpace(ScaledColor(m_AmbientGroundColor, m_AmbientIntensity))));
    // The values for decoding lightmaps go into the default pass context in the same step as the
    // ambient colours.
    SetLightmapDecodeValues(GetLightmapSettingsPtr(), GetDefaultPassContext());
}

// --- Skybox, sun, textures, reflection ---

Tolva::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

void RenderSettings::SetSkyboxMaterial(Tolva::Material* material)
{
    m_SkyboxMaterial = material;
    // A new sky keeps the generated reflection and the default as they are. Only taking the sky
    // away goes on to the cleanup.
    if (GetSkyboxMaterial() != nullptr)
        return;
    // Has to come before the update, which would otherwise hand the old sky's reflection to the
    // probes once more.
    CleanupGeneratedSkyboxReflection(nullptr);
    UpdateDefaultReflection();
}

Object* RenderSettings::GetSun() const
{
    // A sun chosen by hand wins over the search, even if another directional light is brighter.
    if (Object* named = m_Sun.Resolve())
        return named;
    return FindBrightestDirectionalLight(false);
}

void RenderSettings::SetCustomReflection(Cubemap* cubemap)          { m_CustomReflection = cubemap; UpdateDefaultReflection(); }
void RenderSettings::SetGeneratedSkyboxReflection(Cubemap* cubemap) { m_GeneratedSkyboxReflection = cubemap; UpdateDefaultReflection(); }
void RenderSettings::SetDefaultReflectionMode(int mode)             { m_DefaultReflectionMode = mode; UpdateDefaultReflection(); }

void RenderSettings::SetReflectionIntensity(float intensity)
{
    // An unchanged intensity returns early, so setting it every frame costs nothing in the probes.
    if (intensity == m_ReflectionIntensity)
        return;
    m_ReflectionIntensity = intensity;
    UpdateDefaultReflection();
}

// Custom mode uses the custom cubemap, even if it is null. Every other mode takes the generated
// reflection first and turns to the one drawn by the probes only if that is missing and there is a
// sky. Without any of them a null cubemap is passed on.
void RenderSettings::UpdateDefaultReflection()
{
    ReflectionProbes& probes = GetReflectionProbes();
    Texture* cubemap = GetCustomReflection();
    if (m_DefaultReflectionMode != kReflectionCustom)
    {
        cubemap = GetGeneratedSkyboxReflection();
        // A scene without a stored sky reflection reflects the sky the player drew of it.
        if (cubemap == nullptr && GetSkyboxMaterial() != nullptr)
            cubemap = probes.GetSkyboxReflection();
    }
    probes.SetDefaultReflection(cubemap, m_ReflectionIntensity);
}

void RenderSettings::RenderSkyboxReflection()
{
    // Draws the sky only under the conditions in which UpdateDefaultReflection would use the
    // result, so the two tests have to be changed together.
    if (m_DefaultReflectionMode != kReflectionCustom && GetGeneratedSkyboxReflection() == nullptr && GetSkyboxMaterial() != nullptr)
        GetReflectionProbes().RenderSkyboxReflection(m_DefaultReflectionResolution);
}
Texture2D* RenderSettings::GetDefaultSpotCookie() const             { return m_SpotCookie; }
Texture2D* RenderSettings::GetHaloTexture() const                   { return m_HaloTexture; }
Cubemap* RenderSettings::GetCustomReflection() const                { return m_CustomReflection; }
Cubemap* RenderSettings::GetGeneratedSkyboxReflection() const       { return m_GeneratedSkyboxReflection; }

void RenderSettings::CleanupGeneratedSkyboxReflection(const char*)
{
    if (static_cast<Cubemap*>(m_GeneratedSkyboxReflection) != nullptr)
        m_GeneratedSkyboxReflection = static_cast<Cubemap*>(nullptr);
}

void RenderSettings::SetDefaultReflectionResolution(int resolution)
{
    m_DefaultReflectionResolution = resolution;
    // The value is stored first and then corrected, so a resolution of 1 ends up as 2. The other
    // fields are checked too, so this can also move the fog end.
    CheckConsistency();
}

void RenderSettings::SetReflectionBounces(int bounces)
{
    m_ReflectionBounces = bounces;
    // Brings the count to between 1 and 5: 0 becomes 1 and 9 becomes 5.
    CheckConsistency();
}

// --- Publishing ---

void RenderSettings::UpdateGlobalState()
{
    // This and the halo texture go into the default pass context, which is shared, so the scene
    // that publishes last decides what is bound.
    SetGlobalPassTexture("_LightTextureB0", GetBuiltinAttenuationTexture());
    // An empty cookie takes the built-in one again (none when the resources lack it).
    if (m_SpotCookie.IsNull())
        m_SpotCookie.SetInstanceID(GetBuiltinResources().FindResource(Texture2D::GetClassIDStatic(), "Soft.psd"));
    UpdateFinalAmbientProbe();
    ApplyFogParams();
    Texture2D* halo = m_HaloTexture;
    // A scene without its own halo texture gets the built-in one, so shaders do not keep the
    // texture of an earlier scene.
    SetGlobalPassTexture("_HaloFalloff", halo != nullptr ? halo : GetBuiltinHaloTexture());
    // Lights that exist already are renewed here because halo and flare settings belong to the
    // scene that has just become current.
    for (ListNode<Light>& node : GetLightManager().GetAllLights())
    {
        node.GetData()->RenewHalo();
        node.GetData()->SetupFlare();
    }
    // The sky has to be drawn before the default is chosen, since the next call may pick up the
    // reflection made here.
    RenderSkyboxReflection();
    UpdateDefaultReflection();
}

RenderSettings* GetRenderSettingsPtr()
{
    // The result is null when the context holds no render settings, so callers have to test it.
    return static_cast<RenderSettings*>(GetManagerFromContext(ManagerContext::kRenderSettings));
}

// One routine serves reading, writing and the remapping of references. The binary form follows the
// order of these calls, so moving or inserting a field changes the stored layout.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", TransferMetaFlags(0x800));
    // The flag before this takes less than a full word, so padding is needed for the colour after
    // it to start on a boundary.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogMode, "m_FogMode", TransferMetaFlags(0x800));
    transfer.Transfer(m_FogDensity, "m_FogDensity", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", TransferMetaFlags(0x800));
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", TransferMetaFlags(0x800));
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", TransferMetaFlags(0x800));
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", TransferMetaFlags(0x800));
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", TransferMetaFlags(0x800));
    transfer.Transfer(m_Sun, "m_Sun");

    // The rest converts older data and must not run on a write or on data in the current layout.
    // The steps go from oldest to newest, and each one builds on the fields left by the one
    // before.
    if (!transfer.IsReadingBackwardsCompatible())
        return;
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // The sky colour just read serves as the fallback if the old single colour is absent. The
        // mode set below also makes this data pass through the next step, where it changes nothing
        // because the three colours are equal.
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
        m_AmbientMode = kAmbientFlat;
    }
    // Flat light in this older data has its colour in the equator field, while the code above
    // takes it from the sky field.
    if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        // The intensity is now applied before the conversion to linear, so a factor meant for
        // linear light has to be converted to have about the same effect. An intensity of 1 stays
        // 1. Trilight data keeps its number.
        if (m_AmbientMode != kAmbientTrilight && IsLinearActiveColorSpace())
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        // Converted for every mode and colour space, unlike the ambient intensity.
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}

// The macro supplies the reading side, and the lines after it the writing and remapping. They
// stand in this file because the body of the Transfer template is defined here and has to be
// visible where it is used.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(RenderSettings)
void RenderSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void RenderSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void RenderSettings::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }
