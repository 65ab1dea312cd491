#include "Runtime/Camera/DeviceMatrices.h"

#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxNullDevice.h"

#include <gtest/gtest.h>

namespace
{
// A null device that keeps the matrices and the viewport it is given, of the renderer kind a test
// picks, drawing into a back buffer or a texture as the test says.
class MatrixDevice : public NullGfxDevice
{
public:
    explicit MatrixDevice(GfxDeviceRenderer renderer = kGfxRendererOpenGLCore, bool toBackBuffer = true)
    {
        m_Renderer = renderer;
        m_Surface.backBuffer = toBackBuffer;
    }
    void    SetViewport(const RectInt& rect) override          { m_Viewport = rect; }
    RectInt GetViewport() const override                       { return m_Viewport; }
    RenderSurfaceHandle GetActiveRenderColorSurface(int) const override
    {
        return RenderSurfaceHandle(const_cast<RenderSurfaceBase*>(&m_Surface));
    }
    void SetWorldMatrix(const Matrix4x4f& m) override      { m_World = m; }
    void SetViewMatrix(const Matrix4x4f& m) override       { m_View = m; }
    void SetProjectionMatrix(const Matrix4x4f& m) override { m_Projection = m; }
    const Matrix4x4f& GetWorldMatrix() const override      { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override       { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }

private:
    Matrix4x4f m_World = Matrix4x4f::identity, m_View = Matrix4x4f::identity, m_Projection = Matrix4x4f::identity;
    RectInt m_Viewport = RectInt(0, 0, 200, 100);
    RenderSurfaceBase m_Surface = {};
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

// Where (x, y) lands in clip space under the device's projection, for a table of renderer kinds
// and targets; the values are those of a half-pixel move worked out by hand on a 200 x 100
// viewport: a Direct3D 9 device moves right by half a pixel and down on the back buffer (up on a
// texture); the others do not move.
TEST(DeviceMatrices, FullScreenMatricesMoveByHalfAPixelOnlyWhereTheDeviceSamplesCorners)
{
    const struct { GfxDeviceRenderer renderer; bool backBuffer, noOffset; float x, y; } cases[] = {
        {kGfxRendererOpenGLCore, true, false, 0.0f, 0.0f},
        {kGfxRendererD3D11, true, false, 0.0f, 0.0f},
        {kGfxRendererD3D9, true, false, 0.0025f, -0.005f},
        {kGfxRendererD3D9, false, false, 0.0025f, 0.005f},
        {kGfxRendererD3D9, true, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        MatrixDevice device(c.renderer, c.backBuffer);
        LoadFullScreenOrthoMatrix(device, -1.0f, 100.0f, c.noOffset);
        const Vector3f corner = Projected(device.GetProjectionMatrix(), Vector3f(c.x, c.y, 0.0f));
        const Vector3f opposite = Projected(device.GetProjectionMatrix(), Vector3f(c.x + 1.0f, c.y + 1.0f, 0.0f));
        EXPECT_NEAR(-1.0f, corner.x, 1e-5f) << c.renderer << " " << c.backBuffer;
        EXPECT_NEAR(-1.0f, corner.y, 1e-5f) << c.renderer << " " << c.backBuffer;
        EXPECT_NEAR(1.0f, opposite.x, 1e-5f) << c.renderer << " " << c.backBuffer;
        EXPECT_NEAR(1.0f, opposite.y, 1e-5f) << c.renderer << " " << c.backBuffer;
    }
}

// The pixel (x, y) that lands on the lower left corner of clip space under LoadPixelMatrix of
// (0, 0, 200, 100).
TEST(DeviceMatrices, PixelMatricesMoveByHalfAPixelOnlyWhereTheDeviceSamplesCorners)
{
    const struct { GfxDeviceRenderer renderer; bool backBuffer, flip; float x, y; } cases[] = {
        {kGfxRendererOpenGLCore, true, false, 0.0f, 0.0f},
        {kGfxRendererOpenGLCore, false, true, 0.0f, 0.0f},
        {kGfxRendererD3D9, true, false, 0.5f, -0.5f},
        {kGfxRendererD3D9, false, false, 0.5f, 0.5f},
        {kGfxRendererD3D9, false, true, 0.5f, -0.5f},
        {kGfxRendererD3D9, true, true, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
    {
        MatrixDevice device(c.renderer, c.backBuffer);
        device.SetViewMatrix(Matrix4x4f(Matrix4x4f::identity).SetTranslate(Vector3f(1.0f, 0.0f, 0.0f)));
        LoadPixelMatrix(device, Rectf(0.0f, 0.0f, 200.0f, 100.0f), false, c.flip);
        const Vector3f corner = Projected(device.GetProjectionMatrix(), Vector3f(c.x, c.y, 0.0f));
        EXPECT_NEAR(-1.0f, corner.x, 1e-5f) << c.renderer << " " << c.backBuffer << " " << c.flip;
        EXPECT_NEAR(-1.0f, corner.y, 1e-5f) << c.renderer << " " << c.backBuffer << " " << c.flip;
        EXPECT_FLOAT_EQ(1.0f, device.GetViewMatrix().Get(0, 3)) << "the view stays unless asked";
    }
}

TEST(DeviceMatrices, TheScreenPixelMatrixCoversTheWholeScreen)
{
    SizedScreen* screen = new SizedScreen();
    screen->width = 640;
    screen->height = 360;
    SetScreenManager(screen);
    MatrixDevice device;
    device.SetViewport(RectInt(10, 10, 20, 20));
    device.SetViewMatrix(Matrix4x4f(Matrix4x4f::identity).SetTranslate(Vector3f(1.0f, 0.0f, 0.0f)));
    LoadScreenPixelMatrix(device);
    EXPECT_EQ(RectInt(0, 0, 640, 360), device.GetViewport());
    const Vector3f corner = Projected(device.GetProjectionMatrix(), Vector3f(0.0f, 0.0f, 0.0f));
    const Vector3f opposite = Projected(device.GetProjectionMatrix(), Vector3f(640.0f, 360.0f, 0.0f));
    EXPECT_NEAR(-1.0f, corner.x, 1e-6f);
    EXPECT_NEAR(-1.0f, corner.y, 1e-6f);
    EXPECT_NEAR(1.0f, opposite.x, 1e-6f);
    EXPECT_NEAR(1.0f, opposite.y, 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, device.GetViewMatrix().Get(0, 3)) << "the identity view";
    DestroyScreenManager();
}
}
