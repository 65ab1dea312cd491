/*
 * Holds a light's values together with those calculated from them, and counts its holders so that
 * the last one to let go frees it. Setting stored values or matrices does not renew the derived
 * ones: the order is to change the values, bring them into range with CheckConsistency, take the
 * matrices with UpdateTransform, then call UpdateDerivedValues.
 */
#include "Runtime/Camera/Lighting/SharedLightData.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>

SharedLightData::SharedLightData() : m_RefCount(1)
{
    // Reset comes first because several fields have no initialiser and the derived values are
    // calculated from them.
    Reset();
    UpdateDerivedValues();
    // Replaces the vertex-light record just calculated with an empty one, which stays until
    // UpdateDerivedValues is next called.
    m_VertexLight = VertexLightData();
}

// The count starts at 1, not at the source's, since nobody else holds the copy yet. The list is
// written by hand: a new field has to be added here or copies will lack its value.
SharedLightData::SharedLightData(const SharedLightData& other)
    : m_LightInstanceID(other.m_LightInstanceID), m_Color(other.m_Color), m_CullingMask(other.m_CullingMask), m_Type(other.m_Type),
      m_Intensity(other.m_Intensity), m_Range(other.m_Range), m_SpotAngle(other.m_SpotAngle), m_CookieSize(other.m_CookieSize),
      m_SpotCotangent(other.m_SpotCotangent), m_SpotSecant(other.m_SpotSecant), m_RenderMode(other.m_RenderMode),
      m_Lightmapping(other.m_Lightmapping), m_HasCookie(other.m_HasCookie), m_DrawHalo(other.m_DrawHalo),
      m_ActuallyLightmapped(other.m_ActuallyLightmapped), m_Flare(other.m_Flare), m_Cookie(other.m_Cookie), m_Shadows(other.m_Shadows),
      m_VertexLight(other.m_VertexLight), m_LinearColor(other.m_LinearColor), m_LocalToWorld(other.m_LocalToWorld),
      m_WorldToLocal(other.m_WorldToLocal), m_RefCount(1)
{
}

void SharedLightData::Release()
{
    // fetch_sub returns the count before the drop, so 1 means this was the last holder. The
    // acquire-release order makes the other holders' accesses finish before the delete.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Leaves the instance ID, cookie, flare, matrices and the actually-lightmapped flag as they are.
void SharedLightData::Reset()
{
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
    m_LinearColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void SharedLightData::CheckConsistency()
{
    // A point light takes only a cube map as its cookie, the others anything but one.
    if (const Texture* cookie = m_Cookie)
    {
        if ((cookie->GetDimension() == kTexDimCube) != (m_Type == kLightPoint))
            m_Cookie = nullptr;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", m_LightInstanceID);
            m_Cookie = nullptr;
        }
    }
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    // Accepts exactly one of the three low bits: 1, 2 and 4 stay. 3 has two bits, 8 none of the
    // three and 9 a bit above them, so each becomes 4.
    const int bits = m_Lightmapping & 7;
    if (bits == 0 || (bits & (bits - 1)) != 0 || (m_Lightmapping & ~7) != 0)
        m_Lightmapping = 4;
    m_Range = std::max(m_Range, 0.0f);
    // Keeps the half angle between 0.5° and 89.5°, where neither the sine nor the cosine that
    // UpdateDerivedValues divides by is zero.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    m_Shadows.m_NearPlane = std::clamp(m_Shadows.m_NearPlane, 0.1f, 10.0f);
}

void SharedLightData::UpdateDerivedValues()
{
    m_HasCookie = GetCookie() != nullptr;
    const float r = m_Color.r * m_Intensity, g = m_Color.g * m_Intensity, b = m_Color.b * m_Intensity;
    // The intensity is multiplied in before the conversion, so doubling it does not simply double
    // the linear colour. Alpha is not converted.
    m_LinearColor = ColorRGBAf(GammaToLinearSpace(r), GammaToLinearSpace(g), GammaToLinearSpace(b), m_Color.a * m_Intensity);
    // Half the cone in radians: 90° gives about 0.785, hence cotangent 1 and secant about 1.414.
    const float half = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    m_SpotCotangent = std::cos(half) / std::sin(half);
    m_SpotSecant = 1.0f / std::cos(half);
    // Position and direction come from the stored matrix, so a moved light needs UpdateTransform
    // before this.
    const VertexLightInputs inputs = {m_Type, GetWorldPosition(), GetForward(), m_Color, m_Intensity, m_Range, m_SpotAngle};
    CalculateVertexLightRecord(inputs, m_LightInstanceID, m_VertexLight);
}

void SharedLightData::UpdateTransform(const Transform& transform)
{
    m_LocalToWorld = transform.GetLocalToWorldMatrixNoScale();
    m_WorldToLocal = transform.GetWorldToLocalMatrixNoScale();
}

float SharedLightData::GetLuminance() const
{
    const float weighted = 0.3f * m_Color.r + 0.59f * m_Color.g + 0.11f * m_Color.b;
    return weighted * m_Intensity;
}

ColorRGBAf SharedLightData::GetFinalColor() const
{
    return ColorRGBAf(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a * m_Intensity);
}

int SharedLightData::GetShadowResolution() const
{
    int resolution = m_Shadows.m_Resolution;
    if (resolution == -1)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        // Without quality settings the class is 0. The clamp below covers both sources: 5 becomes
        // 3 and -2 becomes 0.
        resolution = quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
    }
    return std::min(3, std::max(0, resolution));
}

Texture* SharedLightData::GetCookie() const
{
    return m_Cookie;
}
