#include "Runtime/Camera/Lighting/Light.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Lighting/LightAnimationBinding.h"
#include "Runtime/Camera/Overlays/Flare.h"
#include "Runtime/Camera/Overlays/FlareManager.h"
#include "Runtime/Camera/Overlays/HaloManager.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
void AddLightRegistration(void*)
{
    AddCoreClassRegistration(&Light::RegisterClassCallbacks);
}

InitCleanupRegistration gLightRegistration(AddLightRegistration, nullptr);

// A light's flare is never blocked by colliders on these layers.
const uint32_t kFlareIgnoreLayers = 6;

Transform* LightTransform(const Light& light)
{
    const Tolva::GameObject* gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

float ChannelLuminance(const ColorRGBAf& color)
{
    const float weighted = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    return weighted;
}
}

Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ListNode(this), m_Type(kLightPoint), m_Color(1.0f, 1.0f, 1.0f, 1.0f), m_Intensity(1.0f),
      m_Range(10.0f), m_SpotAngle(30.0f), m_CookieSize(10.0f), m_DrawHalo(false), m_ActuallyLightmapped(false),
      m_RenderMode(kLightRenderAuto), m_CullingMask(0xFFFFFFFFu), m_Lightmapping(4), m_BounceIntensity(1.0f),
      m_RenderingEvents(new RenderingEvents(kRenderLightEventCount))
{
}

Light::~Light()
{
    m_RenderingEvents->RemoveAllCommandBuffers();
}

void Light::Reset()
{
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = ShadowSettings();
    m_DrawHalo = false;
    m_RenderMode = kLightRenderAuto;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Lightmapping = 4;
    m_BounceIntensity = 1.0f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    // A point light takes only a cube map as its cookie, the others anything but one.
    if (const Texture* cookie = m_Cookie)
    {
        if ((cookie->GetDimension() == kTexDimCube) != (m_Type == kLightPoint))
            m_Cookie = nullptr;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = nullptr;
        }
    }
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    const int bits = m_Lightmapping & 7;
    if (bits == 0 || (bits & (bits - 1)) != 0 || (m_Lightmapping & ~7) != 0)
        m_Lightmapping = 4;
    m_Range = std::max(m_Range, 0.0f);
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    m_Shadows.m_NearPlane = std::clamp(m_Shadows.m_NearPlane, 0.1f, 10.0f);
}

void Light::OnLightDataChanged()
{
    SetupHalo(m_DrawHalo && m_ListNode.IsInList());
    SetupFlare();
}

void Light::SetType(LightType type)
{
    m_Type = type;
    OnLightDataChanged();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    OnLightDataChanged();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    OnLightDataChanged();
}

void Light::SetRange(float range)
{
    m_Range = range > 0.0f ? range : 0.0f;
    OnLightDataChanged();
}

void Light::SetSpotAngle(float degrees)
{
    m_SpotAngle = degrees;
    CheckConsistency();
    OnLightDataChanged();
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    SetupHalo(m_DrawHalo && m_ListNode.IsInList());
}

ColorRGBAf Light::GetFinalColor() const
{
    return ColorRGBAf(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
}

VertexLightData Light::GetVertexLightData() const
{
    VertexLightData record;
    const VertexLightInputs inputs = {m_Type, GetWorldPosition(), GetForward(), m_Color, m_Intensity, m_Range, m_SpotAngle};
    CalculateVertexLightRecord(inputs, GetInstanceID(), record);
    return record;
}

float Light::GetLuminance() const
{
    return ChannelLuminance(m_Color) * m_Intensity;
}

float Light::GetSpotSecant() const
{
    const float half = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    return 1.0f / std::cos(half);
}

float Light::GetSpotCotangent() const
{
    const float half = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    return 1.0f / std::tan(half);
}

int Light::GetShadowResolution() const
{
    int resolution = m_Shadows.m_Resolution;
    if (resolution == -1)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        resolution = quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
    }
    return std::min(3, std::max(0, resolution));
}

Vector3f Light::GetWorldPosition() const
{
    const Transform* transform = LightTransform(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Light::GetForward() const
{
    const Matrix4x4f matrix = GetLocalToWorldMatrix();
    return Vector3f(matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2));
}

Matrix4x4f Light::GetLocalToWorldMatrix() const
{
    const Transform* transform = LightTransform(*this);
    return transform != nullptr ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::identity;
}

Matrix4x4f Light::GetWorldToLocalMatrix() const
{
    const Transform* transform = LightTransform(*this);
    return transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
}

void Light::AddToManager()
{
    GetLightManager().AddLight(*this);
    SetupHalo(m_DrawHalo);
    SetupFlare();
}

void Light::RemoveFromManager()
{
    GetLightManager().RemoveLight(*this);
    SetupHalo(false);
    if (m_FlareHandle >= 0)
        GetFlareManager().DeleteFlare(m_FlareHandle);
    m_FlareHandle = -1;
}

void Light::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_HaloHandle != 0)
        SetupHalo(m_DrawHalo);
    if (m_ListNode.IsInList())
        SetupFlare();
}

uint32_t Light::CalculateSupportedMessages()
{
    return kSupportsTransformChanged;
}

void Light::OnTransformChanged(void* receiver, int, MessageData&)
{
    Light* light = static_cast<Light*>(static_cast<Tolva::Component*>(receiver));
    if (light->m_HaloHandle != 0)
        light->SetupHalo(true);
    if (light->m_ListNode.IsInList())
        light->SetupFlare();
}

void Light::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    RegisterAllowNameConversion(GetClassStringStatic(), "m_IndirectIntensity", "m_BounceIntensity");
    CreateLightAnimationBinding();
}

void Light::CleanupClass()
{
    DestroyLightAnimationBinding();
}

void Light::ConvertVersion5Intensity()
{
    m_Intensity *= 2.0f;
    if (GetActiveColorSpace() == 1)   // linear
        m_Intensity = LinearToGammaSpace(m_Intensity);
}

void Light::SetupHalo(bool wanted)
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (!wanted || gameObject == nullptr)
    {
        if (m_HaloHandle != 0)
            GetHaloManager().DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
        return;
    }
    HaloManager& halos = GetHaloManager();
    if (m_HaloHandle == 0)
        m_HaloHandle = halos.AddHalo();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.0f;
    halos.UpdateHalo(m_HaloHandle, GetWorldPosition(), CalculateLightHaloColor(m_Color, m_Intensity, strength), m_Range * strength,
                     1u << (gameObject->GetLayer() & 31));
}

Texture* Light::GetCookie() const
{
    return m_Cookie;
}

void Light::SetCookie(Texture* cookie)
{
    if (static_cast<Texture*>(m_Cookie) == cookie)
        return;
    m_Cookie = cookie;
    CheckConsistency();
    OnLightDataChanged();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    CheckConsistency();
    OnLightDataChanged();
}

Flare* Light::GetFlare() const
{
    return m_Flare;
}

void Light::SetFlare(Flare* flare)
{
    if (static_cast<Flare*>(m_Flare) == flare)
        return;
    m_Flare = flare;
    if (m_ListNode.IsInList())
        SetupFlare();
}

void Light::SetupFlare()
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    Flare* flare = m_Flare;
    if (flare == nullptr || gameObject == nullptr || !m_ListNode.IsInList())
    {
        if (m_FlareHandle >= 0)
            GetFlareManager().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
        return;
    }
    FlareManager& flares = GetFlareManager();
    if (m_FlareHandle < 0)
        m_FlareHandle = flares.AddFlare();
    const bool directional = GetType() == kLightDirectional;
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
    const float fadeSpeed = settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f;
    flares.UpdateFlare(m_FlareHandle, flare, directional ? GetForward() : GetWorldPosition(), directional, strength, GetFinalColor(), fadeSpeed,
                       1u << (gameObject->GetLayer() & 31), kFlareIgnoreLayers);
}

ColorRGBA32 CalculateLightHaloColor(const ColorRGBAf& color, float intensity, float haloStrength)
{
    const float scale = intensity * LinearToGammaSpace(haloStrength);
    const auto toByte = [](float value) {
        return static_cast<uint8_t>(std::clamp(std::lround(value * 255.0f), 0L, 255L));
    };
    return ColorRGBA32(toByte(color.r * scale), toByte(color.g * scale), toByte(color.b * scale), toByte(color.a * scale));
}

void LightManager::AddLight(Light& light)
{
    light.m_ListNode.RemoveFromList();
    m_Lights.push_back(light.m_ListNode);
}

std::vector<Light*> LightManager::GetLights(LightType type, int layer) const
{
    const uint32_t bit = 1u << (static_cast<uint32_t>(layer) & 31u);
    std::vector<Light*> lights;
    for (const ListNode<Light>& node : m_Lights)
    {
        Light& light = *node.GetData();
        if (light.GetType() == type && (light.GetCullingMask() & bit) != 0)
            lights.push_back(&light);
    }
    return lights;
}

void LightManager::RemoveLight(Light& light)
{
    light.m_ListNode.RemoveFromList();
}

LightManager& GetLightManager()
{
    static LightManager manager;
    return manager;
}

Light* FindBrightestDirectionalLight(bool usableOnly)
{
    Light* brightest = nullptr;
    float best = -1.0f;
    for (ListNode<Light>& node : GetLightManager().GetAllLights())
    {
        Light& light = *node.GetData();
        if (light.GetType() != kLightDirectional || light.GetRenderMode() == kLightRenderNotImportant)
            continue;
        if (usableOnly && (light.GetCullingMask() == 0 || light.GetIntensity() < 0.001f ||
                           (light.GetActuallyLightmapped() && light.GetLightmapping() != 1)))
            continue;
        const float value = light.GetLuminance() * (light.GetShadows() != kShadowsNone ? 16.0f : 1.0f);
        if (value > best)
        {
            best = value;
            brightest = &light;
        }
    }
    return brightest;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Light)
