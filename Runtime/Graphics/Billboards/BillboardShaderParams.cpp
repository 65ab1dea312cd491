/*
 * Computes the values that billboard shaders read and puts them either into a property sheet or
 * into the built-in parameters. Values of the asset and values of the camera are worked out apart:
 * CalculateCameraValues serves both the built-in path and the sheet path, so the two always agree.
 * The scope class saves the keyword and the three camera vectors, lets Set overwrite them any
 * number of times, and restores the first state when it ends.
 */
#include "Runtime/Graphics/Billboards/BillboardShaderParams.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Billboards/BillboardData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
constexpr float kTwoPiBillboards = 6.28318530717958647692f;

// The built-in vector indices of the tangent, the normal and the camera parameters.
struct CameraValueIndices
{
    int tangent = -1, normal = -1, cameraParams = -1;
    CameraValueIndices()
    {
        IsBuiltinVectorParam("tolva_BillboardTangent", &tangent);
        IsBuiltinVectorParam("tolva_BillboardNormal", &normal);
        IsBuiltinVectorParam("tolva_BillboardCameraParams", &cameraParams);
    }
};

// The names are looked up once, on the first call, and the indices are reused by each later draw
// and scope.
const CameraValueIndices& GetCameraValueIndices()
{
    static const CameraValueIndices indices;
    return indices;
}

// (tangent, 0), (normal, 0), (camera position, angle)
void CalculateCameraValues(const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition, Vector4f values[3])
{
    const BillboardCameraVectors v = CalculateBillboardCameraVectors(worldToCamera);
    values[0] = Vector4f(v.tangent.x, v.tangent.y, v.tangent.z, 0);
    values[1] = Vector4f(v.normal.x, v.normal.y, v.normal.z, 0);
    // The view angle shares a vector with the camera position, in w.
    values[2] = Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, v.angle);
}

// Created on first use and then cached, so setting or restoring the keyword costs no lookup by
// name.
int GetFaceCameraKeyword()
{
    static const int keyword = ShaderKeywords::Create("BILLBOARD_FACE_CAMERA_POS");
    return keyword;
}
}

void SetBillboardMaterialProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data)
{
    const float images = static_cast<float>(data.imageTexCoords.size());
    // The second component is images per radian: with 8 images it is about 1.273, so an angle of π
    // spans 4 of them. With no images both components are 0 and the loop below sets nothing.
    sheet.SetVector(GetFastPropertyNameID("tolva_BillboardInfo"), Vector4f(images, images / kTwoPiBillboards, 0, 0), false);
    sheet.SetVector(GetFastPropertyNameID("tolva_BillboardSize"), Vector4f(data.width, data.height, data.bottom, 0), false);
    // Bounds the number of property names made below, whatever the size of the list.
    const size_t count = std::min<size_t>(data.imageTexCoords.size(), kMaxBillboardImages);
    for (size_t i = 0; i < count; ++i)
        sheet.SetVector(GetFastPropertyNameID(Format("tolva_BillboardImageTexCoords%zu", i).c_str()), data.imageTexCoords[i], false);
}

void SetBillboardCameraShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                    const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition)
{
    // The off case is written too; otherwise a keyword left on by an earlier camera would carry
    // over.
    if (faceCameraPosition)
        keywords.Enable(GetFaceCameraKeyword());
    else
        keywords.Disable(GetFaceCameraKeyword());
    Vector4f cameraValues[3];
    CalculateCameraValues(worldToCamera, cameraPosition, cameraValues);
    const CameraValueIndices& indices = GetCameraValueIndices();
    values.SetVectorParam(indices.tangent, cameraValues[0]);
    values.SetVectorParam(indices.normal, cameraValues[1]);
    values.SetVectorParam(indices.cameraParams, cameraValues[2]);
}

void SetBillboardPropertiesForCamera(ShaderPropertySheet& sheet, const SharedBillboardData& data, const Matrix4x4f& worldToCamera,
                                     const Vector3f& cameraPosition)
{
    // Clearing first keeps anything from an earlier asset or camera out of the sheet, such as
    // rectangles beyond the new image count.
    sheet.Clear(true);
    SetBillboardMaterialProperties(sheet, data);
    Vector4f cameraValues[3];
    CalculateCameraValues(worldToCamera, cameraPosition, cameraValues);
    sheet.SetVector(GetFastPropertyNameID("tolva_BillboardTangent"), cameraValues[0], false);
    sheet.SetVector(GetFastPropertyNameID("tolva_BillboardNormal"), cameraValues[1], false);
    sheet.SetVector(GetFastPropertyNameID("tolva_BillboardCameraParams"), cameraValues[2], false);
    // Comes last because the hash has to cover each value set above.
    sheet.ComputeHash();
}

// Reads the present state and changes nothing. The keyword set and the values are held by
// reference, so both must outlive the scope.
BillboardShaderParamsScope::BillboardShaderParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values)
    : m_Keywords(keywords), m_Values(values), m_SavedKeyword(keywords.IsEnabled(GetFaceCameraKeyword())), m_Changed(false)
{
    const CameraValueIndices& indices = GetCameraValueIndices();
    m_Saved[0] = values.GetVectorParam(indices.tangent);
    m_Saved[1] = values.GetVectorParam(indices.normal);
    m_Saved[2] = values.GetVectorParam(indices.cameraParams);
}

BillboardShaderParamsScope::~BillboardShaderParamsScope()
{
    // If Set was never called there is nothing to undo, and values that others wrote in the
    // meantime are left alone.
    if (!m_Changed)
        return;
    if (m_SavedKeyword)
        m_Keywords.Enable(GetFaceCameraKeyword());
    else
        m_Keywords.Disable(GetFaceCameraKeyword());
    const CameraValueIndices& indices = GetCameraValueIndices();
    m_Values.SetVectorParam(indices.tangent, m_Saved[0]);
    m_Values.SetVectorParam(indices.normal, m_Saved[1]);
    m_Values.SetVectorParam(indices.cameraParams, m_Saved[2]);
}

// May be called repeatedly, for instance once per view. The saved state is the constructor's, so
// the end of the scope goes back to what was there before the first call.
void BillboardShaderParamsScope::Set(bool faceCameraPosition, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition)
{
    SetBillboardCameraShaderParams(m_Keywords, m_Values, faceCameraPosition, worldToCamera, cameraPosition);
    m_Changed = true;
}
