/*
 * Drives a D3D12 device through its public calls and compares what comes out with known values:
 * presented images, textures read back, resource descriptions, fence values and resource states.
 * The fixture supplies m_Device and helpers such as MakeSwapChain, GetPresentedImage and
 * ReadSubresource; ClearBackBuffer and AllTexels are the drawing and checking halves of the image
 * tests. Calls first record into the submission's current context, and a present, a finish, a
 * plug-in event or an asynchronous job sends that work to the queue, so many checks depend on
 * being made just before or just after such a call. The plug-in test shares its state with its
 * callback through gPluginCopy.
 */
#include "Runtime/GfxDevice/d3d12/D3D12FormatCodes.h"
#include "Runtime/GfxDevice/d3d12/D3D12PluginInterface.h"
#include "Runtime/GfxDevice/d3d12/D3D12SwapChain.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"

#include "Runtime/Utilities/StringFormat.h"

#include <vector>

namespace
{
using namespace D3D12DXGI;

// The clear colour (0.25, 0.5, 0.75, 1) as 8-bit texels: round(255 x).
const uint8_t kClearBytes[4] = {64, 128, 191, 255};
// Must be changed together with kClearBytes. 0.25 gives 63.75 and so 64, 0.5 gives 127.5 and so
// 128, 0.75 gives 191.25 and so 191.
const float kClearColor[4] = {0.25f, 0.5f, 0.75f, 1.0f};

// Asks the device for its surfaces on every call, because a present moves on to another back
// buffer and a surface kept from an earlier frame would be the wrong target. The clear is only
// recorded here; the caller has to present, capture or finish to see its result.
void ClearBackBuffer(D3D12GfxDevice& device, int width, int height)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = device.GetBackBufferColorSurface();
    setup.depth = device.GetBackBufferDepthSurface();
    device.SetRenderTargets(setup);
    // A clear fills the viewport, not the whole target, as the screenshot test shows, so the
    // viewport has to span the full size first.
    device.SetViewport(RectInt(0, 0, width, height));
    device.Clear(kGfxClearAll, kClearColor, 1.0f, 0);
}

// An empty vector counts as a failure, so that a read-back which returned nothing cannot pass as
// an image of the right colour.
bool AllTexels(const std::vector<uint8_t>& pixels, const uint8_t (&texel)[4])
{
    // Written as i + 3 < size because size - 3 is unsigned and would wrap to a huge bound for an
    // empty vector.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    {
        if (pixels[i] != texel[0] || pixels[i + 1] != texel[1] || pixels[i + 2] != texel[2] || pixels[i + 3] != texel[3])
            return false;
    }
    return !pixels.empty();
}

TEST(D3D12BackBuffer, TheSampleCountIsTheLevelLoweredToOneTheFormatRenders)
{
    struct Case
    {
        int      antiAliasing;
        uint32_t mask;          // bit n: n samples
        int      samples;
    };
    // Gives 4 + 16 = 20: two and four samples can be rendered, eight cannot.
    const uint32_t twoAndFour = (1u << 2) | (1u << 4);
    // With both bits set, 8 falls to 4 and 3 falls to 2, the nearest set bit at or below the
    // level. With only bit 2 set, 8 falls past 4 to 2. An empty mask, or a level of 1, 0 or -1,
    // ends at one sample.
    const Case cases[] = {
        {8, twoAndFour, 4}, {4, twoAndFour, 4}, {3, twoAndFour, 2}, {2, twoAndFour, 2}, {8, 1u << 2, 2},
        {8, 0, 1},          {1, twoAndFour, 1}, {0, twoAndFour, 1}, {-1, twoAndFour, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.samples, GetD3D12BackBufferSampleCount(c.antiAliasing, c.mask)) << c.antiAliasing << " over " << c.mask;
}

TEST(D3D12BackBuffer, OnlyAPresentWithoutASyncIntervalRestarts)
{
    // The restart flag makes DXGI drop presents still waiting in its queue, which would lose
    // frames if it were given together with a sync interval.
    EXPECT_EQ(UINT(DXGI_PRESENT_RESTART), GetD3D12PresentFlags(0));
    for (int interval = 1; interval <= 4; ++interval)
        EXPECT_EQ(0u, GetD3D12PresentFlags(interval)) << interval;
}

TEST_F(D3D12GfxDeviceTest, AClearedBackBufferIsPresentedAndTheThirdPresentWaitsForTheFirst)
{
    ASSERT_TRUE(MakeSwapChain(32, 16));
    IDXGISwapChain3* chain = m_Device->GetSwapChain().GetNative();
    ASSERT_NE(nullptr, chain);
    D3D12Submission& submission = m_Device->GetSubmission();
    // The fence starts at 3 and the ring at 3, 3, 3: presents signal 4, 5, 6, and the ends of
    // their frames wait for nothing newer than 3, 3 and then 4, the first present's signal.
    const uint64_t waitedFor[] = {3, 3, 4};
    for (int present = 0; present < 3; ++present)
    {
        // The index runs 0, 1, 2 along with the loop, so each pass draws into a buffer that no
        // earlier pass has touched.
        EXPECT_EQ(present, m_Device->GetSwapChain().GetBackBufferIndex());
        ClearBackBuffer(*m_Device, 32, 16);
        m_Device->PresentFrame();
        EXPECT_EQ(static_cast<uint64_t>(4 + present), submission.GetFrameFence().GetValue()) << present;
        // The last pass expects 4, the signal of pass 0: the CPU may run ahead of the GPU until it
        // needs the ring slot of the first frame again.
        EXPECT_EQ(waitedFor[present], submission.GetLastRecycledValue()) << present;
        std::vector<uint8_t> pixels;
        UINT width = 0, height = 0;
        // Asserted, as the size and texel checks below mean nothing without an image.
        ASSERT_TRUE(GetPresentedImage(chain, pixels, width, height));
        EXPECT_EQ(32u, width);
        EXPECT_EQ(16u, height);
        EXPECT_TRUE(AllTexels(pixels, kClearBytes)) << present;
    }
    // Three presents lead from index 0 back to 0, which shows that the chain has three buffers.
    EXPECT_EQ(0, m_Device->GetSwapChain().GetBackBufferIndex());
    EXPECT_EQ(3u, GetPresentCount(chain));
}

TEST_F(D3D12GfxDeviceTest, AScreenshotReadsTheBackBufferBottomUp)
{
    ASSERT_TRUE(MakeSwapChain(8, 4));
    ClearBackBuffer(*m_Device, 8, 4);
    // The top row cleared once more, in another colour: it is the last of the bottom-up rows.
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Viewport rows count from the bottom, so y = 3 with a height of 1 is the top row of the four.
    // The other three rows keep the first clear colour.
    m_Device->SetViewport(RectInt(0, 3, 8, 1));
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    std::vector<uint8_t> rgba(8 * 4 * 4, 0);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 8, 4, rgba.data()));
    const uint8_t redBytes[4] = {255, 0, 0, 255};
    // Three rows of 8 texels at 4 bytes are the first 96 bytes of the capture; the remaining 32
    // are the red row. A top-down capture would put red first and fail both checks.
    EXPECT_TRUE(AllTexels(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 3 * 8 * 4), kClearBytes));
    EXPECT_TRUE(AllTexels(std::vector<uint8_t>(rgba.begin() + 3 * 8 * 4, rgba.end()), redBytes));
    // Columns 4 to 11 are asked of a buffer 8 wide. The capture has to be refused with one logged
    // error, not clipped.
    EXPECT_FALSE(m_Device->CaptureScreenshot(4, 0, 8, 4, rgba.data()));
    EXPECT_EQ(1u, ErrorsContaining("out of bounds"));
}

TEST_F(D3D12GfxDeviceTest, TurningTheProjectionUpsideDownTurnsTheOneSetBeforeAndBack)
{
    // Element (row r, column c) is 4r + c + 1. The device form keeps rows 0, 1 and 3 and takes
    // half of rows 2 and 3 for row 2 (depth 0 to 1); upside down, row 1 is negated.
    Matrix4x4f projection;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            projection.Get(row, column) = static_cast<float>(4 * row + column + 1);
    // Computes the expected matrix from the formula alone, without calling the device's own
    // conversion, so that an error there cannot hide in both sides of the comparison.
    auto deviceForm = [](bool upsideDown) {
        Matrix4x4f expected;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                const float value = static_cast<float>(4 * row + column + 1);
                // The element below value in the same column is value + 4, so row 2 becomes the
                // mean of rows 2 and 3. In column 0 these are 9 and 13, giving (9 + 9 + 4) / 2 =
                // 11.
                expected.Get(row, column) = row == 1 && upsideDown ? -value : row == 2 ? (value + value + 4) * 0.5f : value;
            }
        return expected;
    };
    // Exact comparison works here because the elements are small whole numbers, which floats hold
    // and halve without rounding.
    auto same = [](const Matrix4x4f& a, const Matrix4x4f& b) {
        for (int i = 0; i < 16; ++i)
            if (a.GetPtr()[i] != b.GetPtr()[i])
                return false;
        return true;
    };
    m_Device->SetProjectionMatrix(projection);
    EXPECT_TRUE(same(deviceForm(false), m_Device->GetDeviceProjectionMatrix()));
    m_Device->SetInvertProjectionMatrix(true);
    EXPECT_TRUE(same(deviceForm(true), m_Device->GetDeviceProjectionMatrix()));
    // Setting the same value again must change nothing: a device that negated row 1 on each call
    // would turn it back here.
    m_Device->SetInvertProjectionMatrix(true);
    EXPECT_TRUE(same(deviceForm(true), m_Device->GetDeviceProjectionMatrix()));
    // A projection set while the flag is on must come out upside down as well, so the flag has to
    // outlast the matrix it was first applied to.
    m_Device->SetProjectionMatrix(projection);
    EXPECT_TRUE(same(deviceForm(true), m_Device->GetDeviceProjectionMatrix()));
    m_Device->SetInvertProjectionMatrix(false);
    EXPECT_TRUE(same(deviceForm(false), m_Device->GetDeviceProjectionMatrix()));
    // The getter returns the matrix as the caller gave it; depth conversion and flip show only in
    // the device form.
    EXPECT_TRUE(same(projection, m_Device->GetProjectionMatrix()));
}

TEST_F(D3D12GfxDeviceTest, AResizeRemakesTheBuffersAndTheirSurfacesAndTheSameSizeKeepsThem)
{
    ASSERT_TRUE(MakeSwapChain(64, 48));
    // Kept to show that a resize to the current size does not recreate the buffer. No present lies
    // between the two reads, so the index stays the same and the pointers can be compared.
    ID3D12Resource* before = m_Device->GetSwapChain().GetCurrentBackBuffer();
    m_Device->ResizeSwapChain(64, 48);
    EXPECT_EQ(before, m_Device->GetSwapChain().GetCurrentBackBuffer());

    m_Device->ResizeSwapChain(128, 96);
    DXGI_SWAP_CHAIN_DESC1 desc = {};
    ASSERT_EQ(S_OK, m_Device->GetSwapChain().GetNative()->GetDesc1(&desc));
    EXPECT_EQ(128u, desc.Width);
    EXPECT_EQ(96u, desc.Height);
    // Read again after the resize, since the surfaces are remade together with the buffers.
    const RenderSurfaceBase* color = m_Device->GetBackBufferColorSurface().object;
    const RenderSurfaceBase* depth = m_Device->GetBackBufferDepthSurface().object;
    EXPECT_EQ(128, color->width);
    EXPECT_EQ(96, color->height);
    EXPECT_EQ(128, depth->width);
    // The sizes in the surface records were checked above; this checks the native resources, which
    // could still have the old size if only the records had been updated.
    for (ID3D12Resource* resource : {m_Device->GetSwapChain().GetCurrentBackBuffer(), m_Device->GetSwapChain().GetDepthSurface(0)->native.resource})
    {
        ASSERT_NE(nullptr, resource);
        D3D12_RESOURCE_DESC resourceDesc;
        resource->GetDesc(&resourceDesc);
        EXPECT_EQ(128u, resourceDesc.Width);
        EXPECT_EQ(96u, resourceDesc.Height);
    }
    // Drawing and presenting once more shows that the views were remade too: a view left on an old
    // buffer would not put the colour into the presented image.
    ClearBackBuffer(*m_Device, 128, 96);
    m_Device->PresentFrame();
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_TRUE(GetPresentedImage(m_Device->GetSwapChain().GetNative(), pixels, width, height));
    EXPECT_EQ(128u * 96u * 4u, pixels.size());
    EXPECT_TRUE(AllTexels(pixels, kClearBytes));
}

TEST_F(D3D12GfxDeviceTest, FinishingWithNothingRecordedSignalsAndWaitsAlone)
{
    D3D12Submission& submission = m_Device->GetSubmission();
    D3D12CommandContext* context = submission.GetCurrentContext();
    // The case rests on an empty context; with work recorded, finishing would have to submit it
    // and the checks on the context below would not apply.
    ASSERT_FALSE(context->HasWork());
    const uint64_t value = submission.GetFrameFence().GetValue();
    m_Device->FinishRendering();
    EXPECT_EQ(value + 1, submission.GetFrameFence().GetValue());
    // The completed value has caught up with the signalled one, so the call waited for the GPU
    // before it returned.
    EXPECT_EQ(value + 1, submission.GetFrameFence().GetCompletedValue());
    // Nothing was submitted, so the context stays current and idle and is not exchanged for
    // another.
    EXPECT_EQ(context, submission.GetCurrentContext());
    EXPECT_EQ(D3D12CommandContext::kIdle, context->GetState());
}

struct SurfaceCase
{
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits or underscores.
    const char*      name;
    TextureDimension dimension;
    // Used as both width and height, as the faces of a cube must be square.
    int              size;
    uint32_t         flags;
    // The expected results, not inputs: the levels of the resource and the count of its
    // single-level views.
    int              mips;
    int              mipViews;
};

class D3D12GfxDeviceSurfaces : public D3D12GfxDeviceTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(D3D12GfxDeviceSurfaces, AColourSurfaceHasItsLevelsAndOneViewOfEachButTheLast)
{
    const SurfaceCase& c = GetParam();
    const TextureID id = m_Device->CreateTextureID();
    RenderSurfaceHandle handle = m_Device->CreateRenderColorSurface(id, c.size, c.size, 1, 1, c.dimension, 0, c.flags);
    RenderSurfaceD3D12* surface = static_cast<RenderSurfaceD3D12*>(handle.object);
    // The handle carries an object even when creation fails, so the flag and the resource are
    // checked before the description is read.
    ASSERT_EQ(0u, surface->flags & RenderSurfaceBase::kFlagCreationFailed);
    ASSERT_NE(nullptr, surface->native.resource);
    D3D12_RESOURCE_DESC desc;
    surface->native.resource->GetDesc(&desc);
    EXPECT_EQ(c.mips, desc.MipLevels);
    // D3D12 holds a cube as a two-dimensional array of six slices, one for each face.
    EXPECT_EQ(c.dimension == kTexDimCube ? 6 : 1, desc.DepthOrArraySize);
    // A typeless resource lets linear and sRGB views be made over the same memory.
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_TYPELESS, desc.Format);
    EXPECT_EQ(c.mipViews, surface->mipViewCount);
    EXPECT_NE(0u, surface->srv.handle.ptr);
    ASSERT_NE(nullptr, m_Device->GetTextures().GetTexture(id));
    // The texture table must name the surface's own resource, so that sampling the id reads what
    // was rendered.
    EXPECT_EQ(surface->native.resource, m_Device->GetTextures().GetTexture(id)->resource);
    m_Device->DestroyRenderSurface(handle);
    // Looks only at the table, because surface may no longer be read once its handle is destroyed.
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(id));
}

// 256 halves down to 1 in 9 levels, of which all but the last get a view, so 8. 64 gives 7 levels,
// and a cube has views for each face: 6 faces of 6 levels make 36. Without the mipmap flag there
// is one level and no such view.
INSTANTIATE_TEST_SUITE_P(Shapes, D3D12GfxDeviceSurfaces,
                         ::testing::Values(SurfaceCase{"Mipmapped2D", kTexDim2D, 256, kSurfaceD3D12Mipmapped, 9, 8},
                                           SurfaceCase{"MipmappedCube", kTexDimCube, 64, kSurfaceD3D12Mipmapped, 7, 6 * 6},
                                           SurfaceCase{"Plain2D", kTexDim2D, 256, 0, 1, 0}),
                         [](const ::testing::TestParamInfo<SurfaceCase>& info) { return std::string(info.param.name); });

TEST_F(D3D12GfxDeviceTest, AMultisampledColourSurfaceAndADepthSurfaceWithoutTextureGetTheirViews)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 4, 1, kTexDim2D, 0, 0);
    const RenderSurfaceD3D12* multisampled = static_cast<const RenderSurfaceD3D12*>(color.object);
    ASSERT_NE(nullptr, multisampled->native.resource);
    EXPECT_EQ(D3D12_RTV_DIMENSION_TEXTURE2DMS, multisampled->native.viewDimension);
    D3D12_RESOURCE_DESC desc;
    multisampled->native.resource->GetDesc(&desc);
    EXPECT_EQ(4u, desc.SampleDesc.Count);

    // Texture id 0 asks for a depth surface that no shader will sample, which is why its resource
    // denies shader access and its shader view stays null below.
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    const RenderSurfaceD3D12* depthSurface = static_cast<const RenderSurfaceD3D12*>(depth.object);
    ASSERT_NE(nullptr, depthSurface->native.resource);
    depthSurface->native.resource->GetDesc(&desc);
    // The resource is typeless and the depth view names the typed format; the two are expected to
    // differ.
    EXPECT_EQ(DXGI_FORMAT_R24G8_TYPELESS, desc.Format);
    EXPECT_EQ(D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL | D3D12_RESOURCE_FLAG_DENY_SHADER_RESOURCE, desc.Flags);
    EXPECT_EQ(DXGI_FORMAT_D24_UNORM_S8_UINT, depthSurface->native.depthView.Format);
    EXPECT_EQ(0u, depthSurface->srv.handle.ptr);

    // A copy of a record owns views of its own; a copy onto itself changes nothing.
    RenderSurfaceBase* copy = m_Device->AllocRenderSurface(true);
    m_Device->CopyRenderSurfaceDesc(copy, color.object);
    EXPECT_NE(0u, static_cast<RenderSurfaceD3D12*>(copy)->srv.handle.ptr);
    EXPECT_NE(multisampled->srv.handle.ptr, static_cast<RenderSurfaceD3D12*>(copy)->srv.handle.ptr);
    // Held by value because multisampled points at the very record that is copied onto itself;
    // reading it afterwards would compare the handle with itself.
    const D3D12_CPU_DESCRIPTOR_HANDLE own = multisampled->srv.handle;
    m_Device->CopyRenderSurfaceDesc(color.object, color.object);
    EXPECT_EQ(own.ptr, multisampled->srv.handle.ptr);
    // The copy names the texture and resource that color still owns. Both are cleared first, so
    // that destroying the copy gives up its own views only and color can be destroyed normally
    // afterwards.
    static_cast<RenderSurfaceD3D12*>(copy)->textureID = 0;
    static_cast<RenderSurfaceD3D12*>(copy)->native.resource = nullptr;
    m_Device->DestroyRenderSurfacePlatform(copy);
    m_Device->DeallocRenderSurface(copy);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

TEST_F(D3D12GfxDeviceTest, AThreeDimensionalTextureWithShortRowsUploadsThroughPaddedRows)
{
    // 3 x 2 x 2 RGBA32 texels: rows of 12 bytes, each a pitch of 256 apart in upload memory.
    std::vector<uint8_t> texels(3 * 2 * 2 * 4);
    // 7 has no common factor with 256, so the 48 bytes all differ and a shifted or swapped row or
    // slice would show.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(7 * i + 1);
    const TextureID id = m_Device->CreateTextureID();
    m_Device->UploadTexture3D(id, texels.data(), static_cast<int>(texels.size()), 3, 2, 2, 4, 1, 0);
    const D3D12Texture* texture = m_Device->GetTextures().GetTexture(id);
    ASSERT_NE(nullptr, texture);
    // The last argument is the tight row size, 3 texels of 4 bytes, so the result can be compared
    // with the source directly. Padding left in by the upload would show as wrong bytes from the
    // second row on.
    EXPECT_EQ(texels, ReadSubresource(texture->resource, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 3, 2, 2, 12));
    m_Device->DeleteTexture(id);
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(id));
}

TEST_F(D3D12GfxDeviceTest, AnUploadToATextureOfAnotherSizeMakesItAgain)
{
    const TextureID id = m_Device->CreateTextureID();
    // Both images take 64 bytes, 4 x 4 x 4 and 8 x 2 x 4, so only the dimensions can tell the
    // device that the old texture does not fit.
    std::vector<uint8_t> small(4 * 4 * 4, 10), large(8 * 2 * 4);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<uint8_t>(i);
    m_Device->UploadTexture2D(id, kTexDim2D, small.data(), static_cast<int>(small.size()), 4, 4, 4, 1, 0, 0, 0);
    const D3D12Texture* first = m_Device->GetTextures().GetTexture(id);
    ASSERT_NE(nullptr, first);
    // Copied out before the second upload, because first points at the device's record and that
    // may change when the texture is made again.
    ID3D12Resource* firstResource = first->resource;
    m_Device->UploadTexture2D(id, kTexDim2D, large.data(), static_cast<int>(large.size()), 8, 2, 4, 1, 0, 0, 0);
    const D3D12Texture* second = m_Device->GetTextures().GetTexture(id);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstResource, second->resource);
    D3D12_RESOURCE_DESC desc;
    second->resource->GetDesc(&desc);
    EXPECT_EQ(8u, desc.Width);
    EXPECT_EQ(2u, desc.Height);
    EXPECT_EQ(large, ReadSubresource(second->resource, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 8, 2, 1, 32));

    // Data shorter than the levels it names is refused; the texture stays as it was.
    m_Device->UploadTexture2D(id, kTexDim2D, large.data(), 16, 8, 2, 4, 1, 0, 0, 0);
    // 8 x 2 texels of 4 bytes need 64. The size has to be checked before the copy, or the upload
    // would read past the 16 bytes given.
    EXPECT_EQ(1u, ErrorsContaining("needs 64 bytes, given 16"));
    EXPECT_EQ(second, m_Device->GetTextures().GetTexture(id));
    m_Device->DeleteTexture(id);
}

TEST_F(D3D12GfxDeviceTest, UploadsPastTheBudgetSubmitAndWaitAndGoOn)
{
    // Three 2048 x 2048 RGBA32 textures of 16 MiB each: the first two fill the 32 MiB budget,
    // the third waits for the GPU once and goes past it.
    const int kSide = 2048;
    std::vector<uint8_t> texels(static_cast<size_t>(kSide) * kSide * 4);
    // The first byte of each texel counts up modulo 256. 2048 is a multiple of 256, so every row
    // starts at 0 again and ends in 255.
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i] = static_cast<uint8_t>(i / 4);
    D3D12Submission& submission = m_Device->GetSubmission();
    const uint64_t before = submission.GetFrameFence().GetValue();
    TextureID ids[3];
    for (int i = 0; i < 3; ++i)
    {
        ids[i] = m_Device->CreateTextureID();
        // Marks the first texel with the texture's number, so that an upload which overwrote
        // another one's memory can be told apart below.
        texels[1] = static_cast<uint8_t>(i);
        m_Device->UploadTexture2D(ids[i], kTexDim2D, texels.data(), static_cast<int>(texels.size()), kSide, kSide, 4, 1, 0, 0, 0);
        // The fence value stays while uploads fit the budget and rises by one at the third, which
        // is how the forced submit and wait is seen from outside.
        EXPECT_EQ(i < 2 ? before : before + 1, submission.GetFrameFence().GetValue()) << i;
    }
    // Three blocks of 16 MiB: the third upload got memory of its own on top of the first two.
    EXPECT_EQ(48u * 1024 * 1024, submission.GetUploads().GetTotalCapacity());
    for (int i = 0; i < 3; ++i)
    {
        const D3D12Texture* texture = m_Device->GetTextures().GetTexture(ids[i]);
        ASSERT_NE(nullptr, texture);
        // One row of 8192 bytes is enough: byte 1 is the texture's number, and the fourth byte
        // from the end is the first of texel 2047, which holds 255.
        const std::vector<uint8_t> row = ReadSubresource(texture->resource, 0, DXGI_FORMAT_R8G8B8A8_UNORM, kSide, 1, 1, kSide * 4);
        ASSERT_EQ(static_cast<size_t>(kSide) * 4, row.size());
        EXPECT_EQ(static_cast<uint8_t>(i), row[1]) << i;
        EXPECT_EQ(static_cast<uint8_t>(kSide - 1), row[row.size() - 4]) << i;
        m_Device->DeleteTexture(ids[i]);
    }
}

TEST_F(D3D12GfxDeviceTest, TexturesUploadInTheFormatsOfTheirRowsAndPackedFourTwoTwoTexelsAskForYUY2)
{
    int linear = 0, sRGB = 0;
    GetD3D12UploadFormatCodes(21, linear, sRGB);
    EXPECT_EQ(DXGI_FORMAT_YUY2, linear);
    // YUY2 has no sRGB variant, so both codes must be the same.
    EXPECT_EQ(DXGI_FORMAT_YUY2, sRGB);
    GetD3D12UploadFormatCodes(1, linear, sRGB);
    EXPECT_EQ(DXGI_FORMAT_A8_UNORM, linear);
    GetD3D12UploadFormatCodes(9, linear, sRGB);
    EXPECT_EQ(DXGI_FORMAT_R16_UNORM, linear);
    GetD3D12UploadFormatCodes(14, linear, sRGB);
    EXPECT_EQ(DXGI_FORMAT_B8G8R8A8_UNORM, linear);

    // Two texels in four bytes (Y0 U Y1 V) a pair. The software Vulkan device has no such format:
    // the texture is asked for as YUY2 (107), refused with the message, and not recorded.
    const uint8_t texels[4 * 2 * 2] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const TextureID id = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(id, kTexDim2D, texels, sizeof(texels), 4, 2, 21, 1, 0, 0, 0);
    // The id is handed out at run time, so the expected line has to be built here. One match also
    // shows that the failure is reported once, not retried.
    EXPECT_EQ(1u, ConsoleLinesContaining(Format("d3d12: failed to create 2D texture id=%d w=4 h=2 mips=1 d3dfmt=107", id).c_str()));
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(id));
    // The failed id must be missing from the global map as well as from the device's own table, or
    // a later lookup would find a texture that was never made.
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(id));
}

TEST_F(D3D12GfxDeviceTest, PlugInsGetTheDevicesObjectsAndItsResourceStatesWhileItExists)
{
    ASSERT_TRUE(MakeSwapChain(16, 16));
    EXPECT_EQ(static_cast<void*>(GetD3D12Device()), GetD3D12PluginDevice());
    EXPECT_EQ(static_cast<void*>(GetD3D12CommandQueue()), GetD3D12PluginCommandQueue());
    EXPECT_EQ(static_cast<void*>(m_Device->GetSubmission().GetFrameFence().GetNative()), GetD3D12PluginFrameFence());
    // Plug-ins are told the value the next signal will carry, one above the last: work they submit
    // now is done once the fence reaches it.
    EXPECT_EQ(m_Device->GetSubmission().GetFrameFence().GetValue() + 1, GetD3D12PluginNextFrameFenceValue());

    // The back buffer is tracked in the common state; a plug-in that moved it reports the new one.
    ID3D12Resource* backBuffer = m_Device->GetSwapChain().GetCurrentBackBuffer();
    // Starts at a value that neither state check expects, so a query that returned true without
    // writing would be noticed.
    unsigned state = 99;
    ASSERT_TRUE(GetD3D12PluginResourceState(backBuffer, &state));
    EXPECT_EQ(0u, state);
    SetD3D12PluginResourceState(backBuffer, D3D12_RESOURCE_STATE_RENDER_TARGET);
    ASSERT_TRUE(GetD3D12PluginResourceState(backBuffer, &state));
    EXPECT_EQ(unsigned(D3D12_RESOURCE_STATE_RENDER_TARGET), state);
    // No barrier was recorded, so the buffer never really moved. The tracked state is set back to
    // match it, or the next transition would start from a wrong state.
    SetD3D12PluginResourceState(backBuffer, D3D12_RESOURCE_STATE_COMMON);
    int unknown = 0;
    // The address of an int stands for a pointer the device does not track. The query has to fail
    // by looking it up, without calling through it.
    EXPECT_FALSE(GetD3D12PluginResourceState(&unknown, &state));

    // From here backBuffer may not be used. The plug-in functions must still be callable without a
    // device and answer null, zero or false.
    m_Device.reset();
    EXPECT_EQ(nullptr, GetD3D12PluginDevice());
    EXPECT_EQ(nullptr, GetD3D12PluginCommandQueue());
    EXPECT_EQ(nullptr, GetD3D12PluginFrameFence());
    EXPECT_EQ(0u, GetD3D12PluginNextFrameFenceValue());
    EXPECT_FALSE(GetD3D12PluginResourceState(&unknown, &state));
}

// What a native plug-in's render event saw and recorded: through the plug-in interface only, it
// reads the state of the target the device left, copies the target into read-back memory with a
// command list of its own on the device's queue, and reports the state it leaves the target in.
struct PluginCopy
{
    // Borrowed from the render surface. The three pointers after it hold references that the test
    // releases itself.
    ID3D12Resource*            target = nullptr;
    ID3D12Resource*            readback = nullptr;
    ID3D12CommandAllocator*    allocator = nullptr;
    ID3D12GraphicsCommandList* list = nullptr;
    unsigned                   stateSeen = ~0u;
    // Goes up only when the callback got as far as submitting its copy, so an early return leaves
    // it at 0.
    int                        events = 0;
};
// Global because the callback receives nothing but an event number.
PluginCopy gPluginCopy;
const UINT kPluginSide = 8;
// D3D12 wants the rows of a buffer footprint at multiples of 256 bytes, although 8 texels fill
// only 32.
const UINT kPluginPitch = 256;

// Returns without counting the event if the number is not 7, the device or queue is null, the
// target is not tracked or an object cannot be made. It does not wait for the copy, so the test
// must finish the queue before reading the memory or releasing the list and allocator.
void CopyTargetInPlugin(int eventID)
{
    PluginCopy& copy = gPluginCopy;
    ID3D12Device* device = static_cast<ID3D12Device*>(GetD3D12PluginDevice());
    ID3D12CommandQueue* queue = static_cast<ID3D12CommandQueue*>(GetD3D12PluginCommandQueue());
    if (eventID != 7 || device == nullptr || queue == nullptr || !GetD3D12PluginResourceState(copy.target, &copy.stateSeen))
        return;
    if (FAILED(device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_ID3D12CommandAllocator, reinterpret_cast<void**>(&copy.allocator)))
        || FAILED(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, copy.allocator, nullptr, IID_ID3D12GraphicsCommandList,
                                            reinterpret_cast<void**>(&copy.list))))
        return;
    D3D12_RESOURCE_BARRIER barrier = {};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Transition.pResource = copy.target;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    // Starts from the state that was reported, which is true on the queue only if the device has
    // already submitted the work that led to it.
    barrier.Transition.StateBefore = static_cast<D3D12_RESOURCE_STATES>(copy.stateSeen);
    barrier.Transition.StateAfter = D3D12_RESOURCE_STATE_COPY_SOURCE;
    copy.list->ResourceBarrier(1, &barrier);
    D3D12_TEXTURE_COPY_LOCATION destination = {};
    destination.pResource = copy.readback;
    destination.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    destination.PlacedFootprint.Footprint = {DXGI_FORMAT_R8G8B8A8_UNORM, kPluginSide, kPluginSide, 1, kPluginPitch};
    D3D12_TEXTURE_COPY_LOCATION source = {};
    source.pResource = copy.target;
    source.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    copy.list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
    copy.list->Close();
    ID3D12CommandList* lists[1] = {copy.list};
    queue->ExecuteCommandLists(1, lists);
    // The device did not see this barrier. Without the report it would take the target for a
    // render target still and leave out the transition its next clear needs.
    SetD3D12PluginResourceState(copy.target, D3D12_RESOURCE_STATE_COPY_SOURCE);
    ++copy.events;
}

// A colour render texture of kPluginSide texels a side, bound and cleared to the colour; the
// clear is recorded, not submitted.
RenderSurfaceHandle ClearedTarget(D3D12GfxDevice& device, const float (&color)[4])
{
    RenderSurfaceHandle target = device.CreateRenderColorSurface(device.CreateTextureID(), kPluginSide, kPluginSide, 1, 1, kTexDim2D, 0, 0);
    // A failed creation returns before anything is bound; the callers assert on the resource, so
    // they stop there.
    if (static_cast<const RenderSurfaceD3D12*>(target.object)->native.resource == nullptr)
        return target;
    GfxRenderTargetSetup setup;
    setup.color[0] = target;
    setup.depth = device.GetBackBufferDepthSurface();
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt(0, 0, kPluginSide, kPluginSide));
    device.Clear(kGfxClearColor, color, 1.0f, 0);
    return target;
}

TEST_F(D3D12GfxDeviceTest, APlugInsRenderEventRunsAfterTheWorkRecordedBeforeItAndFindsTheStatesItLeft)
{
    RenderSurfaceHandle target = ClearedTarget(*m_Device, kClearColor);
    PluginCopy& copy = gPluginCopy;
    // Resets the global, so that a repeated run does not start with the counts and released
    // pointers of the last one.
    copy = PluginCopy();
    copy.target = static_cast<const RenderSurfaceD3D12*>(target.object)->native.resource;
    ASSERT_NE(nullptr, copy.target);
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_READBACK;
    const D3D12_RESOURCE_DESC desc = BufferResourceDesc(kPluginPitch * kPluginSide, D3D12_RESOURCE_FLAG_NONE, 0);
    // Memory in a read-back heap has to be created as a copy destination and stay in that state,
    // so the plug-in needs no barrier for it.
    ASSERT_TRUE(SUCCEEDED(GetD3D12Device()->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                                    IID_ID3D12Resource, reinterpret_cast<void**>(&copy.readback))));

    // Recorded only: the device-wide map still has the target as it was made.
    D3D12Submission& submission = m_Device->GetSubmission();
    D3D12CommandContext* recording = submission.GetCurrentContext();
    ASSERT_TRUE(recording->HasWork());
    unsigned state = ~0u;
    ASSERT_TRUE(GetD3D12PluginResourceState(copy.target, &state));
    EXPECT_EQ(unsigned(D3D12_RESOURCE_STATE_COMMON), state);
    // Taken before the event, to show below that submitting early does not use up a fence value.
    const uint64_t nextValue = GetD3D12PluginNextFrameFenceValue();

    m_Device->InsertCustomMarkerCallback(&CopyTargetInPlugin, 7);
    EXPECT_EQ(1, copy.events);
    // The clear went to the queue before the plug-in's list, carrying the value of the frame's
    // next signal, and left the target a render target.
    EXPECT_EQ(unsigned(D3D12_RESOURCE_STATE_RENDER_TARGET), copy.stateSeen);
    EXPECT_EQ(nextValue, GetD3D12PluginNextFrameFenceValue());
    // The recorded context has gone to the queue, so recording goes on in another, still empty
    // one.
    EXPECT_NE(recording, submission.GetCurrentContext());
    EXPECT_FALSE(submission.GetCurrentContext()->HasWork());

    // Waits for the queue, which also covers the plug-in's list since it was executed there before
    // the signal. Mapping earlier could read memory the copy has not reached.
    m_Device->FinishRendering();
    void* data = nullptr;
    ASSERT_TRUE(SUCCEEDED(copy.readback->Map(0, nullptr, &data)));
    std::vector<uint8_t> texels;
    // Takes the 32 texel bytes of each 256-byte row and leaves out the padding, which holds no
    // defined data.
    for (UINT row = 0; row < kPluginSide; ++row)
        texels.insert(texels.end(), static_cast<uint8_t*>(data) + row * kPluginPitch, static_cast<uint8_t*>(data) + row * kPluginPitch + kPluginSide * 4);
    copy.readback->Unmap(0, nullptr);
    EXPECT_TRUE(AllTexels(texels, kClearBytes));

    // The device goes on from the state the plug-in reported.
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const uint8_t redBytes[4] = {255, 0, 0, 255};
    // The target is still bound and not set again, so the clear itself has to bring it back from
    // copy source to render target.
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    m_Device->FinishRendering();
    ASSERT_TRUE(GetD3D12PluginResourceState(copy.target, &state));
    EXPECT_EQ(unsigned(D3D12_RESOURCE_STATE_RENDER_TARGET), state);
    EXPECT_TRUE(AllTexels(ReadSubresource(copy.target, 0, DXGI_FORMAT_R8G8B8A8_UNORM, kPluginSide, kPluginSide, 1, kPluginSide * 4), redBytes));

    // Only now, after the queue has finished: a command allocator must outlive the execution of
    // its lists.
    copy.list->Release();
    copy.allocator->Release();
    copy.readback->Release();
    m_Device->DestroyRenderSurface(target);
}

struct AsyncJobSight
{
    ID3D12Resource* target;
    unsigned        state;
    bool            contextHadWork;
};

TEST_F(D3D12GfxDeviceTest, AnAsynchronousJobRunsAfterTheWorkRecordedBeforeItIsSubmitted)
{
    RenderSurfaceHandle target = ClearedTarget(*m_Device, kClearColor);
    // Starts with the opposite of what is expected, so the checks fail if the job never runs.
    AsyncJobSight sight = {static_cast<const RenderSurfaceD3D12*>(target.object)->native.resource, ~0u, true};
    ASSERT_NE(nullptr, sight.target);
    ASSERT_TRUE(m_Device->GetSubmission().GetCurrentContext()->HasWork());
    // The job writes through a pointer to a local, and the checks read it straight after the call,
    // so the test relies on the job having run by the time this returns.
    m_Device->ExecuteAsync(
        [](void* data) {
            AsyncJobSight& seen = *static_cast<AsyncJobSight*>(data);
            GetD3D12PluginResourceState(seen.target, &seen.state);
            // The lambda captures nothing, so it reaches the device through the global accessor
            // and everything else through data.
            seen.contextHadWork = GetCurrentD3D12Device()->GetSubmission().GetCurrentContext()->HasWork();
        },
        &sight, JobFence());
    EXPECT_EQ(unsigned(D3D12_RESOURCE_STATE_RENDER_TARGET), sight.state);
    EXPECT_FALSE(sight.contextHadWork);
    m_Device->FinishRendering();
    m_Device->DestroyRenderSurface(target);
}

TEST_F(D3D12GfxDeviceTest, AMultisampledFrameIsRenderedApartAndResolvedIntoTheBackBufferBeforeItsPresent)
{
    // Bit 4 stands for four samples. Without it the level would be lowered and the expected count
    // of 4 could not be met.
    ASSERT_NE(0u, GetGraphicsCaps().renderTextureSampleCounts[0][0] & (1u << 4));
    ASSERT_TRUE(m_Device->SetVideoMode(&m_Window, 24, 12, 24, 12, 60, false, false, 0, 4));
    D3D12SwapChain& chain = m_Device->GetSwapChain();
    EXPECT_EQ(4, chain.GetSamples());
    const RenderSurfaceD3D12* render = chain.GetColorSurface(0);
    ASSERT_NE(nullptr, render->native.resource);
    // A swap chain buffer of this kind has one sample, so the multisampled image needs a texture
    // of its own.
    EXPECT_NE(chain.GetCurrentBackBuffer(), render->native.resource);
    EXPECT_EQ(D3D12_RTV_DIMENSION_TEXTURE2DMS, render->native.viewDimension);
    D3D12_RESOURCE_DESC desc;
    render->native.resource->GetDesc(&desc);
    EXPECT_EQ(4u, desc.SampleDesc.Count);
    EXPECT_EQ(D3D12_DSV_DIMENSION_TEXTURE2DMS, chain.GetDepthSurface(0)->native.depthView.ViewDimension);

    ClearBackBuffer(*m_Device, 24, 12);
    m_Device->PresentFrame();
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_TRUE(GetPresentedImage(chain.GetNative(), pixels, width, height));
    // The presented image holds the clear colour although only the separate texture was cleared,
    // so the present must have resolved it first.
    EXPECT_TRUE(AllTexels(pixels, kClearBytes));

    // Back to one sample: rendering goes straight into the back buffer again.
    ASSERT_TRUE(m_Device->SetVideoMode(&m_Window, 24, 12, 24, 12, 60, false, false, 0, 0));
    EXPECT_EQ(1, chain.GetSamples());
    // With one sample, surface and back buffer are the same resource again and the resolve is not
    // needed.
    EXPECT_EQ(chain.GetCurrentBackBuffer(), chain.GetColorSurface(0)->native.resource);
    EXPECT_EQ(D3D12_RTV_DIMENSION_TEXTURE2D, chain.GetColorSurface(0)->native.viewDimension);
}
}
