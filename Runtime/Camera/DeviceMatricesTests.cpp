#include "Runtime/Camera/DeviceMatrices.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"

#include <gtest/gtest.h>

namespace
{
// A null device that keeps the matrices it is given.
class MatrixDevice : public NullGfxDevice
{
public:
    void SetWorldMatrix(const Matrix4x4f& m) override      { m_World = m; }
    void SetViewMatrix(const Matrix4x4f& m) override       { m_View = m; }
    void SetProjectionMatrix(const Matrix4x4f& m) override { m_Projection = m; }
    const Matrix4x4f& GetWorldMatrix() const override      { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override       { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }

private:
    Matrix4x4f m_World = Matrix4x4f::identity, m_View = Matrix4x4f::identity, m_Projection = Matrix4x4f::identity;
};

Vector4f ClipPlane(GfxDevice& device, int plane)
{
    const char* const names[] = {"tolva_CameraWorldClipPlanes0", "tolva_CameraWorldClipPlanes1", "tolva_CameraWorldClipPlanes2",
                                 "tolva_CameraWorldClipPlanes3", "tolva_CameraWorldClipPlanes4", "tolva_CameraWorldClipPlanes5"};
    int index = -1;
    IsBuiltinVectorParam(names[plane], &index);
    return device.GetBuiltinParamValues().GetVectorParam(index);
}

// Where a point lands in clip space under the device's projection (the view is the identity).
Vector3f Projected(const Matrix4x4f& projection, const Vector3f& point)
{
    return projection.MultiplyPoint3(point);
}

TEST(DeviceMatrices, ScopesPutTheDevicesMatricesBackAndRenewTheClipPlanes)
{
    MatrixDevice device;
    Matrix4x4f world, view;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    view.SetTranslate(Vector3f(0.0f, 0.0f, -2.0f));
    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(Matrix4x4f::identity);
    {
        const DeviceMatricesState saved(device);
        LoadFullScreenOrthoMatrix(device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        EXPECT_FLOAT_EQ(0.0f, device.GetViewMatrix().Get(2, 3));
    }
    EXPECT_FLOAT_EQ(3.0f, device.GetWorldMatrix().Get(2, 3));
    EXPECT_FLOAT_EQ(-2.0f, device.GetViewMatrix().Get(2, 3));
    EXPECT_FLOAT_EQ(1.0f, device.GetProjectionMatrix().Get(0, 0));
    // The identity projection behind a view that moves points 2 back: the near plane (row 3 plus
    // row 2 of projection times view) is z - 2 >= -1, the world plane z >= 1.
    const Vector4f nearPlane = ClipPlane(device, 4);
    EXPECT_FLOAT_EQ(0.0f, nearPlane.x);
    EXPECT_FLOAT_EQ(1.0f, nearPlane.z);
    EXPECT_FLOAT_EQ(-1.0f, nearPlane.w);
    const Vector4f leftPlane = ClipPlane(device, 0);
    EXPECT_FLOAT_EQ(1.0f, leftPlane.x);
    EXPECT_FLOAT_EQ(1.0f, leftPlane.w);

    {
        const DeviceViewProjMatricesState saved(device);
        LoadPixelMatrix(device, Rectf(0.0f, 0.0f, 640.0f, 480.0f), true);
        device.SetWorldMatrix(Matrix4x4f::identity);
    }
    EXPECT_FLOAT_EQ(-2.0f, device.GetViewMatrix().Get(2, 3));
    EXPECT_FLOAT_EQ(0.0f, device.GetWorldMatrix().Get(2, 3));     // the world is not part of this scope
}

TEST(DeviceMatrices, OrthographicHelpersMapTheirRectanglesOntoClipSpace)
{
    MatrixDevice device;
    LoadFullScreenOrthoMatrix(device);
    const Matrix4x4f& unit = device.GetProjectionMatrix();
    EXPECT_NEAR(-1.0f, Projected(unit, Vector3f(0.0f, 0.0f, 0.0f)).x, 1e-6f);
    EXPECT_NEAR(1.0f, Projected(unit, Vector3f(1.0f, 1.0f, 0.0f)).y, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, device.GetViewMatrix().Get(0, 0));

    Matrix4x4f pixels;
    MakePixelOrthoMatrix(Rectf(10.0f, 20.0f, 100.0f, 50.0f), pixels);
    const Vector3f corner = Projected(pixels, Vector3f(10.0f, 20.0f, 0.0f));
    const Vector3f opposite = Projected(pixels, Vector3f(110.0f, 70.0f, 0.0f));
    const Vector3f centre = Projected(pixels, Vector3f(60.0f, 45.0f, 0.0f));
    EXPECT_NEAR(-1.0f, corner.x, 1e-6f);
    EXPECT_NEAR(-1.0f, corner.y, 1e-6f);
    EXPECT_NEAR(1.0f, opposite.x, 1e-6f);
    EXPECT_NEAR(1.0f, opposite.y, 1e-6f);
    EXPECT_NEAR(0.0f, centre.x, 1e-6f);
    EXPECT_NEAR(0.0f, centre.y, 1e-6f);
}
}
