#include "Runtime/Camera/RenderLoops/ShaderSetup.h"

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/MaterialPassOptions.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"

#include <cmath>

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}

int GetReplacementSubShaderIndex(const Shader& shader, const Shader* replacement, int tag, int tagValue)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    if (tag < 0)
        return 0;
    if (tagValue < 0)
    {
        const Tintforge::ShaderImpl* parsed = shader.GetShaderImpl();
        tagValue = parsed != nullptr ? parsed->GetTag(tag, true) : -1;
        if (tagValue < 0)
            return -1;
    }
    return replacement->GetSubShaderWithTagValue(tag, tagValue);
}

bool IsSoftVegetationEnabled()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr && settings->GetCurrent().softVegetation;
}

bool AreRequiredOptionsAvailable(unsigned requireOptions)
{
    return (requireOptions & ~GetAvailablePassOptions()) == 0;
}

bool ShouldRenderPass(int passIndex, Tolva::Material& material)
{
    return IsMaterialPassAvailable(material, passIndex);
}

bool CompareApproximately(float a, float b, float epsilon)
{
    return std::fabs(a - b) <= epsilon;
}
