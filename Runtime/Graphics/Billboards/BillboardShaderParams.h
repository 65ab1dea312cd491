#pragma once

// The shader values billboards are drawn with: per asset (image count, size, atlas rectangles)
// into a property sheet, and per camera (the face-camera keyword, the horizontal tangent and
// normal, the camera's position and view angle) into the device's built-in values.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

class BuiltinShaderParamValues;
class Matrix4x4f;
class ShaderPropertySheet;
struct SharedBillboardData;

// "tolva_BillboardInfo" (image count, image count / 2π, 0, 0), "tolva_BillboardSize" (width,
// height, bottom, 0) and one "tolva_BillboardImageTexCoords<i>" per image (16 at the most).
void SetBillboardMaterialProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data);
// The keyword "BILLBOARD_FACE_CAMERA_POS" on or off, then (tangent, 0), (normal, 0) and
// (camera position, angle) as "tolva_BillboardTangent", "tolva_BillboardNormal" and
// "tolva_BillboardCameraParams".
void SetBillboardCameraShaderParams(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                    const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition);
// The sheet cleared, then the asset's values and those of a camera with the matrix and position,
// the sheet's hash brought up to date.
void SetBillboardPropertiesForCamera(ShaderPropertySheet& sheet, const SharedBillboardData& data, const Matrix4x4f& worldToCamera,
                                     const Vector3f& cameraPosition);

// Keeps the keyword state and the three per-camera values while a caller (a light's shadow view)
// sets its own, and puts them back when it goes if they were changed.
class BillboardShaderParamsScope
{
public:
    BillboardShaderParamsScope(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values);
    ~BillboardShaderParamsScope();
    BillboardShaderParamsScope(const BillboardShaderParamsScope&) = delete;
    BillboardShaderParamsScope& operator=(const BillboardShaderParamsScope&) = delete;

    void Set(bool faceCameraPosition, const Matrix4x4f& worldToCamera, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Values;
    bool m_SavedKeyword;
    Vector4f m_Saved[3];
    bool m_Changed;
};
