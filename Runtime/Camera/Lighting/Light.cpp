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
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/Textures/Texture.h"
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

}

Light::Light(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_ListNode(this), m_SharedData(new SharedLightData()), m_BounceIntensity(1.0f),
      m_RenderingEvents(new RenderingEvents(kRenderLightEventCount))
{
}

Light::~Light()
{
    m_RenderingEvents->RemoveAllCommandBuffers();
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

void Light::MainThreadCleanup()
{
    m_RenderingEvents->RemoveAllCommandBuffers();
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
    Super::MainThreadCleanup();
}

void Light::UnshareLightData()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedLightData* copy = new SharedLightData(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    m_SharedData->Reset();
    m_BounceIntensity = 1.0f;
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    UnshareLightData();
    m_SharedData->m_LightInstanceID = GetInstanceID();
    m_SharedData->CheckConsistency();
}

void Light::OnLightDataChanged()
{
    UnshareLightData();
    m_SharedData->UpdateDerivedValues();
    SetupHalo(m_SharedData->m_DrawHalo && m_ListNode.IsInList());
    SetupFlare();
}

void Light::UpdateTransformAndDerivedValues()
{
    UnshareLightData();
    m_SharedData->m_LightInstanceID = GetInstanceID();
    if (const Transform* transform = LightTransform(*this))
        m_SharedData->UpdateTransform(*transform);
    m_SharedData->UpdateDerivedValues();
}

void Light::SetType(LightType type)
{
    UnshareLightData();
    m_SharedData->m_Type = type;
    OnLightDataChanged();
}

void Light::SetColor(const ColorRGBAf& color)
{
    UnshareLightData();
    m_SharedData->m_Color = color;
    OnLightDataChanged();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    m_SharedData->m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    OnLightDataChanged();
}

void Light::SetRange(float range)
{
    UnshareLightData();
    m_SharedData->m_Range = range > 0.0f ? range : 0.0f;
    OnLightDataChanged();
}

void Light::SetSpotAngle(float degrees)
{
    UnshareLightData();
    m_SharedData->m_SpotAngle = degrees;
    CheckConsistency();
    OnLightDataChanged();
}

void Light::SetDrawHalo(bool draw)
{
    UnshareLightData();
    m_SharedData->m_DrawHalo = draw;
    SetupHalo(draw && m_ListNode.IsInList());
}

void Light::SetShadows(int type)
{
    UnshareLightData();
    m_SharedData->m_Shadows.m_Type = type;
}

void Light::SetCullingMask(uint32_t mask)
{
    UnshareLightData();
    m_SharedData->m_CullingMask.m_Bits = mask;
}

void Light::SetRenderMode(int mode)
{
    UnshareLightData();
    m_SharedData->m_RenderMode = mode;
}

void Light::SetLightmapping(int mode)
{
    UnshareLightData();
    m_SharedData->m_Lightmapping = mode;
}

void Light::SetActuallyLightmapped(bool baked)
{
    if (m_SharedData->m_ActuallyLightmapped == baked)
        return;
    UnshareLightData();
    m_SharedData->m_ActuallyLightmapped = baked;
}

void Light::AddToManager()
{
    // A light moved while it was not listed heard of no transform change.
    UpdateTransformAndDerivedValues();
    GetLightManager().AddLight(*this);
    SetupHalo(m_SharedData->m_DrawHalo);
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
    UpdateTransformAndDerivedValues();
    if (m_HaloHandle != 0)
        SetupHalo(m_SharedData->m_DrawHalo);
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
    if (!light->m_ListNode.IsInList())
        return;
    light->UpdateTransformAndDerivedValues();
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
    float& intensity = m_SharedData->m_Intensity;
    intensity *= 2.0f;
    if (GetActiveColorSpace() == 1)   // linear
        intensity = LinearToGammaSpace(intensity);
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
    const SharedLightData& data = *m_SharedData;
    halos.UpdateHalo(m_HaloHandle, data.GetWorldPosition(), CalculateLightHaloColor(data.m_Color, data.m_Intensity, strength),
                     data.m_Range * strength,
                     1u << (gameObject->GetLayer() & 31));
}

void Light::SetCookie(Texture* cookie)
{
    if (m_SharedData->GetCookie() == cookie)
        return;
    UnshareLightData();
    m_SharedData->m_Cookie = cookie;
    CheckConsistency();
    OnLightDataChanged();
}

void Light::SetCookieSize(float size)
{
    UnshareLightData();
    m_SharedData->m_CookieSize = size;
    CheckConsistency();
    OnLightDataChanged();
}

Flare* Light::GetFlare() const
{
    return m_SharedData->m_Flare;
}

void Light::SetFlare(Flare* flare)
{
    if (static_cast<Flare*>(m_SharedData->m_Flare) == flare)
        return;
    UnshareLightData();
    m_SharedData->m_Flare = flare;
    if (m_ListNode.IsInList())
        SetupFlare();
}

void Light::SetupFlare()
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    Flare* flare = m_SharedData->m_Flare;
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

RenderingEvents* GetLightRenderingEvents(int lightInstanceID)
{
    Light* light = PPtr<Light>(lightInstanceID);
    return light != nullptr ? &light->GetRenderingEvents() : nullptr;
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
