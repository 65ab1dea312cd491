#include "Runtime/Camera/ReflectionProbes.h"

#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureDecodeValues.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/ColorSpace.h"

#include <limits>

namespace
{
// The colour-space value the decode values get outside linear colour space: none, so the
// intensity is taken as it is.
const int kNoColorSpace = 0;

Vector4f DefaultDecodeValues(const Texture* cubemap, float intensity)
{
    if (cubemap == nullptr)
        return GetTextureDecodeValues(kTexUsageNone, kNoColorSpace);
    const int colorSpace = GetActiveColorSpace() == 1 ? cubemap->GetStoredColorSpace() : kNoColorSpace;
    return GetTextureDecodeValuesWithIntensity(cubemap->GetUsageMode(), colorSpace, intensity);
}
}

void ReflectionProbes::SetDefaultReflection(Texture* cubemap, float intensity)
{
    m_DefaultReflection = cubemap;
    m_DefaultIntensity = intensity;
}

Texture* ReflectionProbes::GetDefaultReflection() const
{
    return m_DefaultReflection;
}

void ReflectionProbes::GetDefaultSample(ReflectionProbeSample& sample) const
{
    const Texture* cubemap = GetDefaultReflection();
    const float infinity = std::numeric_limits<float>::infinity();
    ReflectionProbeSample::Probe probe;
    probe.center = Vector3f(0.0f, 0.0f, 0.0f);
    probe.extents = Vector3f(infinity, infinity, infinity);
    const Texture* cube = GetCubemapOrBlackCube(cubemap);
    probe.cube = cube != nullptr ? cube->GetTextureID() : TextureID();
    probe.decode = DefaultDecodeValues(cubemap, m_DefaultIntensity);
    probe.position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    sample.probes[0] = sample.probes[1] = probe;
    sample.blend = 0.0f;
}

ReflectionProbes& GetReflectionProbes()
{
    static ReflectionProbes manager;
    return manager;
}

const Texture* GetCubemapOrBlackCube(const Texture* cubemap)
{
    return cubemap != nullptr ? cubemap : static_cast<const Texture*>(GetBlackCubeTexture());
}
