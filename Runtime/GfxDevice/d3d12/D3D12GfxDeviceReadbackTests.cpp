// Reading render targets back: a multisampled one goes through a resolve texture first, a
// half-float one can be read into an image but not taken as a screenshot.

#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"

#include <vector>

namespace
{
// The image the read-back writes: the test's own view of pixels, handed through the image hook.
bool ViewOfReadbackTestImage(ImageReference& image, GLImageView& view)
{
    // The cast undoes the one in the tests, which pass a GLImageView as an ImageReference&. It
    // holds because no object other than a GLImageView goes through this hook; a real
    // ImageReference would be read with the wrong layout.
    view = reinterpret_cast<GLImageView&>(image);
    return true;
}

// Fixture that swaps the image hook for ViewOfReadbackTestImage while a test runs and owns the
// surfaces the tests create. A surface pushed onto m_Surfaces is destroyed in TearDown, so a test
// may leave early through an ASSERT without leaking it.
class D3D12ReadbackTest : public D3D12GfxDeviceTest
{
protected:
    void SetUp() override
    {
        D3D12GfxDeviceTest::SetUp();
        // The previous hook has to be fetched before it is replaced, because TearDown puts back
        // exactly this value for whatever runs next.
        m_SavedAccess = GetImageViewAccessGLES();
        SetImageViewAccessGLES(ViewOfReadbackTestImage);
    }
    void TearDown() override
    {
        SetImageViewAccessGLES(m_SavedAccess);
        // The surfaces go while m_Device is still usable, so this loop stays ahead of the base
        // TearDown. The last one may still be the bound target; destroying it sends the binding
        // back to the back buffer.
        for (RenderSurfaceHandle& surface : m_Surfaces)
            m_Device->DestroyRenderSurface(surface);
        D3D12GfxDeviceTest::TearDown();
    }

    // A colour target of the size, samples and render-texture format, bound with its viewport
    // and cleared to (0.25, 0.5, 0.75, 1) with the first row of its memory red (a render
    // texture's rectangles count rows from there: it is drawn upside down, so read bottom-up that
    // row comes last, at the image's top).
    bool MakeTarget(int width, int height, int samples, int renderTextureFormat)
    {
        RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height, samples, 1, kTexDim2D,
                                                                       renderTextureFormat, 0);
        // Stored before the check below, so a surface whose resource could not be made is still
        // handed to DestroyRenderSurface.
        m_Surfaces.push_back(color);
        if (static_cast<const RenderSurfaceD3D12*>(color.object)->native.resource == nullptr)
            return false;
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = m_Device->GetBackBufferDepthSurface();
        m_Device->SetRenderTargets(setup);
        const float clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        m_Device->SetViewport(RectInt(0, 0, width, height));
        m_Device->Clear(kGfxClearColor, clear, 1.0f, 0);
        // The tests count on Clear stopping at the viewport: one row high, it paints memory row 0
        // red and leaves the rest. The viewport is still width x 1 when the function returns, so a
        // test that draws or clears afterwards sets its own.
        m_Device->SetViewport(RectInt(0, 0, width, 1));
        m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
        return true;
    }

    ImageViewAccessGLES m_SavedAccess = nullptr;
    std::vector<RenderSurfaceHandle> m_Surfaces;
};

// The clear colour and red as 8-bit texels: round(255 x).
const uint8_t kReadbackClear[4] = {64, 128, 191, 255};
const uint8_t kReadbackRed[4] = {255, 0, 0, 255};

// Whether every texel of rows [first, last) of a width-wide RGBA image is the texel.
bool RowsHold(const std::vector<uint8_t>& rgba, int width, int first, int last, const uint8_t (&texel)[4])
{
    // The index steps through bytes, four to a texel. Rows [3, 4) of an 8-wide image are bytes 96
    // to 127. An empty range holds trivially.
    for (int i = first * width * 4; i < last * width * 4; i += 4)
        if (rgba[i] != texel[0] || rgba[i + 1] != texel[1] || rgba[i + 2] != texel[2] || rgba[i + 3] != texel[3])
        {
            // The check stops at the first mismatch, which keeps a wholly wrong image to one
            // message. The texel number counts from the start of the image: 25 in an 8-wide one is
            // row 3, column 1.
            ADD_FAILURE() << "texel " << i / 4 << ": " << int(rgba[i]) << " " << int(rgba[i + 1]) << " " << int(rgba[i + 2]) << " " << int(rgba[i + 3]);
            return false;
        }
    return true;
}

TEST_F(D3D12ReadbackTest, AFourTimesMultisampledScreenshotIsResolvedAndComesBottomUp)
{
    ASSERT_TRUE(MakeTarget(8, 4, 4, 0));
    std::vector<uint8_t> rgba(8 * 4 * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 8, 4, rgba.data()));
    // Row 0 of the result is the bottom of the image, so the red row, first in memory, is expected
    // last, as row 3.
    EXPECT_TRUE(RowsHold(rgba, 8, 0, 3, kReadbackClear));
    EXPECT_TRUE(RowsHold(rgba, 8, 3, 4, kReadbackRed));
    // A rectangle of the two top rows (from the bottom: rows 2 and 3), from the right half.
    std::vector<uint8_t> corner(4 * 2 * 4, 0);
    // The result is packed to the rectangle's own width of 4, not the target's 8: its row 0 is
    // target row 2 and its row 1 is the red row 3.
    ASSERT_TRUE(m_Device->CaptureScreenshot(4, 2, 4, 2, corner.data()));
    EXPECT_TRUE(RowsHold(corner, 4, 0, 1, kReadbackClear));
    EXPECT_TRUE(RowsHold(corner, 4, 1, 2, kReadbackRed));
    // The streamed Errors()[0] is evaluated only when the expectation fails, which is when there
    // is an element to index.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12ReadbackTest, AHalfFloatTargetFailsAScreenshotButReadsIntoAnImage)
{
    // Format code 2 is the half-float case, here with one sample, so that the format alone decides
    // the outcome.
    ASSERT_TRUE(MakeTarget(4, 2, 1, 2));
    std::vector<uint8_t> rgba(4 * 2 * 4, 0);
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 4, 2, rgba.data()));
    EXPECT_EQ(1u, ErrorsContaining("cannot read back a target of format"));

    // Into a 32-bit RGBA image of 4 x 2: bottom row the clear colour, top row red.
    std::vector<uint8_t> pixels(4 * 2 * 4, 7);
    // The 16 is the row pitch in bytes, 4 texels of 4 bytes.
    GLImageView image = {4, 4, 2, 16, pixels.data()};
    ASSERT_TRUE(m_Device->ReadbackImage(reinterpret_cast<ImageReference&>(image), 0, 0, 4, 2, 0, 0));
    // The buffer was filled with 7, a value found in neither expected colour, so a byte the
    // read-back did not write fails here.
    EXPECT_TRUE(RowsHold(pixels, 4, 0, 1, kReadbackClear));
    EXPECT_TRUE(RowsHold(pixels, 4, 1, 2, kReadbackRed));
}

TEST_F(D3D12ReadbackTest, ScreenshotsAndReadBacksReadTheCurrentFaceAndLevelOfTheTarget)
{
    // An 8 x 8 cube of four levels, each face and level cleared to its own colour
    // (40 face, 60 level, 100) / 255 while it is the target.
    const uint32_t kMipmapped = 0x02;
    // Halving 8 gives sides of 8, 4, 2 and 1, hence the four levels the loops below walk.
    RenderSurfaceHandle cube = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDimCube, 0, kMipmapped);
    m_Surfaces.push_back(cube);
    ASSERT_NE(nullptr, static_cast<const RenderSurfaceD3D12*>(cube.object)->native.resource);
    // Makes one face and level the current target, with a viewport of that level's size; level 2
    // gets 8 >> 2 = 2 texels a side. Both loops go through it, so writing and reading select the
    // target in the same way.
    auto bind = [&](int face, int level) {
        GfxRenderTargetSetup setup;
        setup.color[0] = cube;
        setup.depth = m_Device->GetBackBufferDepthSurface();
        setup.cubemapFace = face;
        setup.mipLevel = level;
        m_Device->SetRenderTargets(setup);
        m_Device->SetViewport(RectInt(0, 0, 8 >> level, 8 >> level));
    };
    // The 24 clears are finished before the first read. A clear that landed on the wrong face or
    // level would then spoil another one's colour and show up below.
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 4; ++level)
        {
            bind(face, level);
            // Dividing by 255 makes the stored bytes come back exact. Face 3, level 2 becomes
            // (120, 120, 100, 255): red tells the face, green the level, and the largest values,
            // 200 and 180, still fit a byte.
            const float color[4] = {40.0f * face / 255.0f, 60.0f * level / 255.0f, 100.0f / 255.0f, 1.0f};
            m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
        }
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 4; ++level)
        {
            bind(face, level);
            const int side = 8 >> level;
            const uint8_t texel[4] = {static_cast<uint8_t>(40 * face), static_cast<uint8_t>(60 * level), 100, 255};
            std::vector<uint8_t> rgba(static_cast<size_t>(side * side * 4), 7);
            ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, side, side, rgba.data())) << face << " " << level;
            EXPECT_TRUE(RowsHold(rgba, side, 0, side, texel)) << "face " << face << " level " << level;
            std::vector<uint8_t> pixels(static_cast<size_t>(side * side * 4), 7);
            GLImageView image = {4, side, side, side * 4, pixels.data()};
            ASSERT_TRUE(m_Device->ReadbackImage(reinterpret_cast<ImageReference&>(image), 0, 0, side, side, 0, 0));
            EXPECT_TRUE(RowsHold(pixels, side, 0, side, texel)) << "face " << face << " level " << level;
        }
    // Checked before the deliberate failure below, which adds an error of its own.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];

    // Level 2 is 2 x 2: a 4 x 4 rectangle lies outside it.
    bind(4, 2);
    std::vector<uint8_t> rgba(4 * 4 * 4, 0);
    // The rectangle would fit level 0, which is 8 x 8, so the refusal shows that the bounds are
    // those of the bound level rather than of the surface.
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 4, 4, rgba.data()));
    EXPECT_EQ(1u, ErrorsContaining("reading (0, 0, 4, 4) from (2, 2)"));
}

TEST_F(D3D12ReadbackTest, AMultisampledHalfFloatTargetIsResolvedForAnImage)
{
    // Four samples and format code 2 together: the resolve and the conversion to 8 bits both have
    // to happen in one read-back.
    ASSERT_TRUE(MakeTarget(4, 2, 4, 2));
    std::vector<uint8_t> pixels(4 * 2 * 4, 7);
    GLImageView image = {4, 4, 2, 16, pixels.data()};
    ASSERT_TRUE(m_Device->ReadbackImage(reinterpret_cast<ImageReference&>(image), 0, 0, 4, 2, 0, 0));
    EXPECT_TRUE(RowsHold(pixels, 4, 0, 1, kReadbackClear));
    EXPECT_TRUE(RowsHold(pixels, 4, 1, 2, kReadbackRed));
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}
}

namespace
{
// Counts the captured log callbacks that are warnings and contain the text. Errors and plain log
// lines with the same words do not count.
size_t WarningsContaining(const char* text)
{
    size_t count = 0;
    for (const LogCapture::Callback& callback : D3D12ReadbackTest::s_Callbacks)
        count += callback.type == LogType_Warning && std::string(callback.message.c_str()).find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(D3D12ReadbackTest, ResolvingCopiesOrResolvesIntoTheDestinationWhichThenReadsBackAsTheSource)
{
    // One sample sends ResolveColorSurface down its copy branch, four down its resolve branch;
    // both must give the same picture.
    const int sampleCounts[] = {1, 4};
    for (int samples : sampleCounts)
    {
        ASSERT_TRUE(MakeTarget(8, 4, samples, 0));
        // Taken by value before the destination is pushed, since back() would then name the
        // destination and the push may move the vector's storage.
        const RenderSurfaceHandle source = m_Surfaces.back();
        // The destination holds black before the resolve.
        RenderSurfaceHandle destination = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 4, 1, 1, kTexDim2D, 0, 0);
        m_Surfaces.push_back(destination);
        GfxRenderTargetSetup setup;
        setup.color[0] = destination;
        setup.depth = m_Device->GetBackBufferDepthSurface();
        // The destination stays bound from here on, so the screenshot below reads it and not the
        // source.
        m_Device->SetRenderTargets(setup);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        m_Device->SetViewport(RectInt(0, 0, 8, 4));
        m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
        m_Device->ResolveColorSurface(source, destination);
        std::vector<uint8_t> rgba(8 * 4 * 4, 0);
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 8, 4, rgba.data()));
        EXPECT_TRUE(RowsHold(rgba, 8, 0, 3, kReadbackClear)) << samples;
        EXPECT_TRUE(RowsHold(rgba, 8, 3, 4, kReadbackRed)) << samples;
    }
    EXPECT_EQ(0u, s_Callbacks.size());
}

// Each case differs from the 8 x 4, one-sample, format 0 source in a single property, so it
// reaches one particular check of ResolveColorSurface.
TEST_F(D3D12ReadbackTest, SurfacesThatDoNotMatchAreNotResolvedAndSayWhy)
{
    ASSERT_TRUE(MakeTarget(8, 4, 1, 0));
    const RenderSurfaceHandle source = m_Surfaces.back();
    struct Case
    {
        int         width, height, samples, format;
        bool        depth;
        const char* message;
    };
    const Case cases[] = {
        {8, 4, 1, 0, true, "RenderTexture: Resolving non-color surfaces."},
        {8, 4, 1, 2, false, "RenderTexture: Resolving surfaces of different formats."},
        {4, 4, 1, 0, false, "RenderTexture: Resolving surfaces of different sizes."},
        {8, 4, 2, 0, false, "RenderTexture: Resolving into a multisampled surface of another sample count."},
    };
    for (const Case& c : cases)
    {
        // Emptied before the surface is made, so the total of one below also requires that
        // creating it logged nothing.
        s_Callbacks.clear();
        RenderSurfaceHandle other = c.depth ? m_Device->CreateRenderDepthSurface(0, c.width, c.height, c.samples, kTexDim2D, kDepthFormat24, 0)
                                            : m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), c.width, c.height, c.samples, 1,
                                                                                 kTexDim2D, c.format, 0);
        m_Surfaces.push_back(other);
        m_Device->ResolveColorSurface(source, other);
        EXPECT_EQ(1u, WarningsContaining(c.message)) << c.message;
        EXPECT_EQ(1u, s_Callbacks.size()) << c.message;
    }
    s_Callbacks.clear();
    // An empty handle as the source takes the same exit as a depth surface.
    m_Device->ResolveColorSurface(RenderSurfaceHandle(), source);
    EXPECT_EQ(1u, WarningsContaining("RenderTexture: Resolving non-color surfaces."));
}
}

namespace
{
TEST_F(D3D12ReadbackTest, AGrabCopiesTheRectangleOfTheActiveTargetToTheTexturesOrigin)
{
    const int sampleCounts[] = {1, 4};
    for (int samples : sampleCounts)
    {
        ASSERT_TRUE(MakeTarget(8, 4, samples, 0));
        const RenderSurfaceHandle source = m_Surfaces.back();
        RenderSurfaceHandle grab = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 2, 1, 1, kTexDim2D, 0, 0);
        m_Surfaces.push_back(grab);
        // The top two rows (from the bottom: 2 and 3) of the right half: clear, then red on top.
        m_Device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 4, 2, 4, 2);
        // The grab's result is checked by making the texture the target and taking a screenshot of
        // it.
        GfxRenderTargetSetup setup;
        setup.color[0] = grab;
        setup.depth = m_Device->GetBackBufferDepthSurface();
        m_Device->SetRenderTargets(setup);
        std::vector<uint8_t> rgba(4 * 2 * 4, 0);
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 2, rgba.data()));
        EXPECT_TRUE(RowsHold(rgba, 4, 0, 1, kReadbackClear)) << samples;
        EXPECT_TRUE(RowsHold(rgba, 4, 1, 2, kReadbackRed)) << samples;

        // Outside the target, or larger than the texture: refused, the texture unchanged.
        setup.color[0] = source;
        // The source has to be active again, because the grab reads from the current target.
        m_Device->SetRenderTargets(setup);
        s_Callbacks.clear();
        // The first rectangle ends at x = 6 + 4 = 10, past the target's 8. The second fits the 8 x
        // 4 target exactly but is larger than the 4 x 2 texture, so each call meets a different
        // check.
        m_Device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 6, 0, 4, 2);
        m_Device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), 0, 0, 8, 4);
        EXPECT_EQ(1u, ErrorsContaining("Trying to read pixel out of bounds")) << samples;
        EXPECT_EQ(1u, ErrorsContaining("cannot grab a 8x4 region")) << samples;
    }
}
}
