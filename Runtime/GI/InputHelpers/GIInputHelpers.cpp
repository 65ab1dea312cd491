#include "Runtime/GI/InputHelpers/GIInputHelpers.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/SortedHashArray.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cstring>

namespace
{
const uint32_t kEnvironmentClosingConstant = 0x0C02C18Au;
const int kAreaLightMode = 2;
const int kLinearColorSpaceValue = 1;
const ProfilerInformation gExtractLights("ExtractLights", kProfilerGI);

// Hashes the bytes into the key (the key's two words are the seeds).
void HashInto(Hash128& key, const void* data, size_t length)
{
    uint64_t words[2];
    std::memcpy(words, key.bytes, 16);
    SpookyHash::Hash128(data, length, &words[0], &words[1]);
    std::memcpy(key.bytes, words, 16);
}

template<class T>
void HashValue(Hash128& key, const T& value)
{
    HashInto(key, &value, sizeof(value));
}

int32_t Quantize(float x)
{
    return int32_t(double(x) * 1000.0 + 0.5);
}

const RenderSettings* Settings()
{
    return GetRenderSettingsPtr();
}

ColorRGBAf Scaled(const ColorRGBAf& color, float intensity)
{
    return ColorRGBAf(color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity);
}

// One of the render settings' ambient colours times the ambient intensity; clear without settings.
ColorRGBAf ScaledAmbient(const ColorRGBAf& (RenderSettings::*color)() const)
{
    const RenderSettings* settings = Settings();
    return settings != nullptr ? Scaled((settings->*color)(), settings->GetAmbientIntensity()) : ColorRGBAf(0, 0, 0, 0);
}

ColorRGBAf Linear(const ColorRGBAf& color, float intensity)
{
    const ColorRGBAf scaled = Scaled(color, intensity);
    return ColorRGBAf(GammaToLinearSpace(scaled.r), GammaToLinearSpace(scaled.g), GammaToLinearSpace(scaled.b), scaled.a);
}

uint32_t ColorSpaceWord()
{
    return GetActiveColorSpace() == kLinearColorSpaceValue ? 1u : 0u;
}

Vector3f SunDirection(const RenderSettings& settings)
{
    const Light* sun = dynamic_cast<const Light*>(settings.GetSun());
    const Tolva::GameObject* gameObject = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Vector3f back(0.0f, 0.0f, -1.0f);
    return transform != nullptr ? RotateVectorByQuat(transform->GetRotation(), back) : back;
}

int LightMode(const Light& light)
{
    return light.GetType() == kLightArea ? kAreaLightMode : light.GetLightmapping();
}

uint32_t LightmapFlags(const Tolva::Material* material)
{
    return material != nullptr ? material->GetGlobalIlluminationFlags() : 0;
}
}

Hash128 HashQuantizedVector3(const Vector3f& v)
{
    const int32_t values[3] = {Quantize(v.x), Quantize(v.y), Quantize(v.z)};
    Hash128 key;
    HashInto(key, values, sizeof(values));
    return key;
}

Hash128 HashQuantizedMatrix(const Matrix4x4f& m)
{
    int32_t values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = Quantize(m[i]);
    Hash128 key;
    HashInto(key, values, sizeof(values));
    return key;
}

ColorRGBAf GetAmbientSkyColorLinear()
{
    const RenderSettings* settings = Settings();
    return settings != nullptr ? Linear(settings->GetAmbientSkyColor(), settings->GetAmbientIntensity()) : ColorRGBAf(0, 0, 0, 0);
}

ColorRGBAf GetAmbientSkyColorScaled()
{
    return ScaledAmbient(&RenderSettings::GetAmbientSkyColor);
}

ColorRGBAf GetAmbientEquatorColorScaled()
{
    return ScaledAmbient(&RenderSettings::GetAmbientEquatorColor);
}

ColorRGBAf GetAmbientGroundColorScaled()
{
    return ScaledAmbient(&RenderSettings::GetAmbientGroundColor);
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* settings = Settings();
    if (settings == nullptr)
        return Hash128();
    const float intensity = settings->GetAmbientIntensity();
    if (intensity <= 0.0f)
        return Hash128();
    Hash128 key;
    const int mode = settings->GetAmbientMode();
    Tolva::Material* skybox = settings->GetSkyboxMaterial();
    if (mode == RenderSettings::kAmbientSkybox && skybox != nullptr)
    {
        key = ComputeMaterialHash(skybox);
        HashValue(key, HashQuantizedVector3(SunDirection(*settings)));
        HashValue(key, ColorSpaceWord());
        HashValue(key, intensity);
    }
    else
    {
        const ColorRGBAf sky = Linear(settings->GetAmbientSkyColor(), intensity);
        if (mode == RenderSettings::kAmbientTrilight)
        {
            HashValue(key, sky);
            HashValue(key, Linear(settings->GetAmbientEquatorColor(), intensity));
            HashValue(key, Linear(settings->GetAmbientGroundColor(), intensity));
            HashValue(key, ColorSpaceWord());
        }
        else if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
        {
            HashValue(key, sky);
            HashValue(key, ColorSpaceWord());
        }
        HashValue(key, intensity);
    }
    HashValue(key, kEnvironmentClosingConstant);
    return key;
}

Hash128 ComputeLightHash(const Light& light)
{
    Hash128 key;
    HashValue(key, int32_t(light.GetType()));
    Matrix4x4f worldToLocal = light.GetWorldToLocalMatrix();
    if (light.GetType() == kLightDirectional)
    {
        worldToLocal.Get(0, 3) = worldToLocal.Get(1, 3) = worldToLocal.Get(2, 3) = 0.0f;
        worldToLocal.Get(3, 3) = 1.0f;
    }
    HashValue(key, HashQuantizedMatrix(worldToLocal));
    HashValue(key, light.GetRange());
    HashValue(key, light.GetSpotAngle());
    HashValue(key, light.GetColor());
    HashValue(key, light.GetIntensity());
    HashValue(key, light.GetBounceIntensity());
    HashValue(key, int32_t(light.GetShadows()));
    const uint8_t zeros[16] = {};
    HashInto(key, zeros, 4);
    HashInto(key, zeros, 4);
    HashInto(key, zeros, 8);
    return key;
}

Hash128 ComputeMaterialHash(const Tolva::Material* material)
{
    if (material == nullptr)
        return Hash128();
    const Tolva::Material::SavedProperties& properties = material->GetSavedProperties();
    std::vector<Hash128> keys;
    for (const auto& texture : properties.texEnvs)
    {
        Hash128 key;
        HashInto(key, texture.first.GetName(), std::strlen(texture.first.GetName()));
        HashValue(key, texture.second.scale);
        HashValue(key, texture.second.offset);
        keys.push_back(key);
    }
    for (const auto& value : properties.floats)
    {
        Hash128 key;
        HashInto(key, value.first.GetName(), std::strlen(value.first.GetName()));
        HashValue(key, value.second);
        keys.push_back(key);
    }
    for (const auto& color : properties.colors)
    {
        Hash128 key;
        HashInto(key, color.first.GetName(), std::strlen(color.first.GetName()));
        HashValue(key, color.second);
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), SortedHashOrder());
    Hash128 result;
    if (!keys.empty())
        HashInto(result, keys.data(), keys.size() * sizeof(Hash128));
    HashValue(result, material->GetGlobalIlluminationFlags());
    const TolvaStr& keywords = material->GetShaderKeywords();
    HashInto(result, keywords.c_str(), keywords.size());
    return result;
}

int CollectGILights(std::vector<Light*>& out, int modeMask, bool includeAll)
{
    ProfilerAutoSample sample(&gExtractLights);
    int taken = 0;
    for (const ListNode<Light>& node : GetLightManager().GetAllLights())
    {
        Light* light = node.GetData();
        const Tolva::GameObject* gameObject = light->GetGameObjectPtr();
        if (light->IsPersistent() || !light->GetEnabled() || gameObject == nullptr || !gameObject->IsActive())
            continue;
        if (!includeAll && (LightMode(*light) & ~modeMask) != 0)
            continue;
        out.push_back(light);
        ++taken;
    }
    return taken;
}

int FindMetaPass(const Tolva::Material* material, Tintforge::Pass*& pass)
{
    pass = nullptr;
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Tintforge::ShaderImpl* impl = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    if (impl == nullptr || impl->GetActiveSubShaderIndex() < 0 || impl->GetActiveSubShaderIndex() >= impl->GetSubShaderCount())
        return -1;
    const Tintforge::SubShader& subShader = impl->GetSubShader(impl->GetActiveSubShaderIndex());
    for (int i = subShader.GetPassCount() - 1; i >= 0; --i)
    {
        Tintforge::Pass* candidate = subShader.GetPass(i);
        if (candidate != nullptr && candidate->GetLightMode() == kLightModeMeta)
        {
            pass = candidate;
            return i;
        }
    }
    return -1;
}

int GetMetaPassIndex(const Tolva::Material* material)
{
    Tintforge::Pass* pass = nullptr;
    return FindMetaPass(material, pass);
}

bool IsRealtimeEmissive(const Tolva::Material* material)
{
    const uint32_t flags = LightmapFlags(material);
    return (flags & 1u) != 0 && (flags & 4u) == 0;
}

bool IsBakedEmissive(const Tolva::Material* material)
{
    const uint32_t flags = LightmapFlags(material);
    return (flags & 2u) != 0 && (flags & 4u) == 0;
}

Object* FindObjectExactClass(int instanceID, int classID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->GetClassID() == classID ? object : nullptr;
}

const GISettings& GetGISettings()
{
    static const GISettings kDefaults;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetGISettings() : kDefaults;
}
