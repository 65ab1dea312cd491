/*
 * Compares the billboard shader values with ones worked out by hand for a small asset and an
 * identity view matrix. The fixture makes the shared data anew for each test and releases it
 * afterwards; Value and Index look results up by the names shaders use. Sentinel values tell a
 * property that was never set from one that holds zeros.
 */
#include "Runtime/Graphics/Billboards/BillboardShaderParams.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Billboards/BillboardData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

namespace
{
class BillboardShaderParamsTest : public testing::Test
{
protected:
    // Property names have to be set up before the first GetFastPropertyNameID call in any test.
    static void SetUpTestSuite() { InitializeFastPropertyNames(); }
    void SetUp() override
    {
        // The fixture holds this reference until TearDown releases it.
        m_Data = CreateSharedBillboardData();
        m_Data->width = 2;
        m_Data->height = 4;
        m_Data->bottom = 1;
        m_Data->imageTexCoords = {Vector4f(0, 0, 0.5f, 0.5f), Vector4f(0.5f, 0, -0.5f, -0.5f)};
        // a camera whose depth axis is (0, 0, 1): tangent (-1, 0, 0), normal (0, 0, 1), angle π/2
        m_View = Matrix4x4f::identity;
    }
    void TearDown() override { m_Data->Release(); }
    static Vector4f Value(const ShaderPropertySheet& sheet, const char* name)
    {
        // Stays in place when the sheet has no such property, so a result of four -9s means "not
        // set".
        Vector4f value(-9, -9, -9, -9);
        sheet.GetVector(GetFastPropertyNameID(name), value);
        return value;
    }
    static int Index(const char* name)
    {
        int index = -1;
        IsBuiltinVectorParam(name, &index);
        return index;
    }

    SharedBillboardData* m_Data = nullptr;
    Matrix4x4f m_View;
};

TEST_F(BillboardShaderParamsTest, TheAssetsValuesGoIntoTheSheet)
{
    ShaderPropertySheet sheet;
    SetBillboardMaterialProperties(sheet, *m_Data);
    EXPECT_EQ(Vector4f(2, 2 / 6.2831853f, 0, 0), Value(sheet, "tolva_BillboardInfo"));
    EXPECT_EQ(Vector4f(2, 4, 1, 0), Value(sheet, "tolva_BillboardSize"));
    EXPECT_EQ(Vector4f(0.5f, 0, -0.5f, -0.5f), Value(sheet, "tolva_BillboardImageTexCoords1"));
    // Two images fill indices 0 and 1, so no rectangle may exist at index 2.
    EXPECT_EQ(Vector4f(-9, -9, -9, -9), Value(sheet, "tolva_BillboardImageTexCoords2"));
}

// Checks inside the inner block that the camera's values are in force, and after it that the
// scope's end has undone them.
TEST_F(BillboardShaderParamsTest, TheCameraValuesAndKeywordGoToTheDeviceAndTheScopePutsThemBack)
{
    ShaderKeywordSet keywords;
    BuiltinShaderParamValues values;
    const int keyword = ShaderKeywords::Create("BILLBOARD_FACE_CAMERA_POS");
    const Vector4f before(7, 7, 7, 7);
    // Written before the scope opens, so it is the tangent the scope must save. The value cannot
    // be mistaken for one computed from the view.
    values.SetVectorParam(Index("tolva_BillboardTangent"), before);
    {
        BillboardShaderParamsScope scope(keywords, values);
        scope.Set(true, m_View, Vector3f(1, 2, 3));
        EXPECT_TRUE(keywords.IsEnabled(keyword));
        const Vector4f tangent = values.GetVectorParam(Index("tolva_BillboardTangent"));
        EXPECT_FLOAT_EQ(-1.0f, tangent.x);
        EXPECT_FLOAT_EQ(0.0f, tangent.w);
        EXPECT_EQ(Vector4f(0, 0, 1, 0), values.GetVectorParam(Index("tolva_BillboardNormal")));
        const Vector4f camera = values.GetVectorParam(Index("tolva_BillboardCameraParams"));
        EXPECT_EQ(Vector3f(1, 2, 3), Vector3f(camera.x, camera.y, camera.z));
        // The angle of π/2 travels in w, next to the position.
        EXPECT_NEAR(1.5707964f, camera.w, 1e-6f);
    }
    // The keyword was never enabled before the scope, so restoring means switching it off again.
    EXPECT_FALSE(keywords.IsEnabled(keyword));
    EXPECT_EQ(before, values.GetVectorParam(Index("tolva_BillboardTangent")));
}

TEST_F(BillboardShaderParamsTest, ASheetForACameraHoldsBothAndNothingElse)
{
    ShaderPropertySheet sheet;
    // A property that is no part of any billboard, there to show that the sheet is cleared before
    // it is filled.
    sheet.SetVector(GetFastPropertyNameID("_Stale"), Vector4f(1, 1, 1, 1), false);
    SetBillboardPropertiesForCamera(sheet, *m_Data, m_View, Vector3f(4, 5, 6));
    EXPECT_EQ(Vector4f(-9, -9, -9, -9), Value(sheet, "_Stale"));
    EXPECT_EQ(Vector4f(2, 4, 1, 0), Value(sheet, "tolva_BillboardSize"));
    // One value from the asset and two from the camera show that both groups end up in the same
    // sheet.
    EXPECT_EQ(Vector4f(0, 0, 1, 0), Value(sheet, "tolva_BillboardNormal"));
    EXPECT_EQ(4.0f, Value(sheet, "tolva_BillboardCameraParams").x);
}
}
