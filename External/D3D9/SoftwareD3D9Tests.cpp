/*
 * Drives the software device through the public Direct3D 9 interfaces and checks results, pixels
 * and counters. A test first picks a machine profile, mostly through the fixture's Create, then
 * makes resources, clears, copies or locks them and reads the bytes back. Expected pixels and
 * offsets are worked by hand from formats and pitches. Tests that bind their own render target
 * bind the back buffer again before they end, and default-pool objects have to be released before
 * a reset can succeed.
 */
#include "External/D3D9/TestFixtures/SoftwareD3D9Test.h"

#include <cstring>
#include <vector>

namespace
{
TEST_F(SoftwareD3D9Test, WindowedDeviceTakesTheDesktopFormatAndClearsInsideTheViewport)
{
    Create("default", 5, 3);
    EXPECT_EQ(D3DFMT_X8R8G8B8, m_Params.BackBufferFormat);
    // Starts at (1,1) and is 3 wide and 2 high, so it covers x 1 to 3 and y 1 to 2 of the 5x3
    // target.
    D3DVIEWPORT9 viewport = {1, 1, 3, 2, 0.0f, 1.0f};
    // Runs before the viewport is set and must reach every pixel; the second clear must then leave
    // the border as it was.
    ASSERT_EQ(D3D_OK, m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0));
    ASSERT_EQ(D3D_OK, m_Device->SetViewport(&viewport));
    ASSERT_EQ(D3D_OK, m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80A0B0C0u, 1.0f, 0));
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    const std::vector<uint32_t> pixels = ReadBack(back);
    back->Release();
    // Pixels come row by row, five to a row. The format's unused top byte is compared too: the
    // clear's 0x80 and 0xFF must come back unchanged.
    for (UINT y = 0; y < 3; ++y)
        for (UINT x = 0; x < 5; ++x)
            EXPECT_EQ((x >= 1 && x < 4 && y >= 1) ? 0x80A0B0C0u : 0xFF102030u, pixels[y * 5 + x]) << x << "," << y;
}

TEST_F(SoftwareD3D9Test, ClearPacksColourDepthAndStencilIntoTheFormatsBytes)
{
    struct Case
    {
        D3DFORMAT color;
        D3DCOLOR value;
        uint32_t expected;   // worked by hand from the channel layouts
        // Bytes per pixel, used both as the column offset and as the length to copy.
        int bytes;
    };
    // For 0xFFFF8040 in R5G6B5, red 0xFF becomes 0x1F, green 0x80 becomes 0x20 in six bits and
    // blue 0x40 becomes 0x08. With five bits the same green is 0x10. One-bit alpha switches
    // between 0x7F and 0x80, which the two A1R5G5B5 cases straddle.
    const Case cases[] = {
        {D3DFMT_R5G6B5, 0xFFFF8040u, (0x1Fu << 11) | (0x20u << 5) | 0x08u, 2},
        {D3DFMT_A1R5G5B5, 0x80FF8040u, 0x8000u | (0x1Fu << 10) | (0x10u << 5) | 0x08u, 2},
        {D3DFMT_A1R5G5B5, 0x7F000000u, 0x0000u, 2},
        {D3DFMT_A8R8G8B8, 0x11223344u, 0x11223344u, 4},
    };
    // A depth format with stencil is needed, since the clears below ask for all three parts at
    // once.
    Create("default", 2, 2, true, D3DFMT_D24S8);
    for (const Case& c : cases)
    {
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(D3D_OK, m_Device->CreateRenderTarget(2, 2, c.color, D3DMULTISAMPLE_NONE, 0, 1, &target, nullptr));
        ASSERT_EQ(D3D_OK, m_Device->SetRenderTarget(0, target));
        // The stencil value 0x1AB is wider than the eight stencil bits, and the clear must accept
        // it.
        ASSERT_EQ(D3D_OK, m_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, c.value,
                                          0.5f, 0x1AB));
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, target->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        uint32_t pixel = 0;
        // Reads pixel (1,1): one pitch down and one pixel across, so a wrong pitch would show.
        // Two-byte formats fill just the low half of the zeroed pixel.
        std::memcpy(&pixel, static_cast<uint8_t*>(locked.pBits) + locked.Pitch + c.bytes, c.bytes);
        EXPECT_EQ(c.expected, pixel) << c.color;
        target->UnlockRect();
        // The target is still bound at this point. The next round binds another in its place, and
        // after the last round the back buffer takes over.
        target->Release();
    }
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    ASSERT_EQ(D3D_OK, m_Device->SetRenderTarget(0, back));
    back->Release();
}

TEST_F(SoftwareD3D9Test, StencilClearNeedsADepthFormatWithStencil)
{
    Create("default", 2, 2, true, D3DFMT_D16);
    // D16 has no stencil bits, so the combined clear is refused as a whole instead of clearing the
    // depth alone.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0));
    EXPECT_EQ(D3D_OK, m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
    // Only the accepted clear is counted.
    EXPECT_EQ(1, GetSoftwareD3D9DeviceRecord(m_Device)->clears);
}

TEST_F(SoftwareD3D9Test, StretchRectScalesWithPointAndLinearFilters)
{
    Create("default", 4, 1, false);
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* dest = nullptr;
    // The source is created lockable, so that its texels can be written directly; the destination
    // is not, and is read through ReadBack.
    ASSERT_EQ(D3D_OK, m_Device->CreateRenderTarget(2, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 1, &source, nullptr));
    ASSERT_EQ(D3D_OK, m_Device->CreateRenderTarget(4, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &dest, nullptr));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, source->LockRect(&locked, nullptr, 0));
    const uint32_t texels[2] = {0x00000000u, 0x80808080u};
    std::memcpy(locked.pBits, texels, sizeof(texels));
    source->UnlockRect();

    ASSERT_EQ(D3D_OK, m_Device->StretchRect(source, nullptr, dest, nullptr, D3DTEXF_POINT));
    // Destination centres 0.5 and 1.5 halve to 0.25 and 0.75, inside texel 0; 2.5 and 3.5 halve to
    // 1.25 and 1.75, inside texel 1.
    EXPECT_EQ((std::vector<uint32_t>{0u, 0u, 0x80808080u, 0x80808080u}), ReadBack(dest));
    // Destination centres 0.5..3.5 map to source positions -0.25, 0.25, 0.75, 1.25 (clamped):
    // weights 0, 0.25, 0.75, 1 of the second texel; 128 * 0.25 = 32, 128 * 0.75 = 96.
    ASSERT_EQ(D3D_OK, m_Device->StretchRect(source, nullptr, dest, nullptr, D3DTEXF_LINEAR));
    // 0x20 is 32 and 0x60 is 96. All four channels hold the same value, so each byte must show the
    // same weight.
    EXPECT_EQ((std::vector<uint32_t>{0u, 0x20202020u, 0x60606060u, 0x80808080u}), ReadBack(dest));

    // The right edge 3 is past the source's width of 2. It is refused, not clipped.
    const RECT outside = {0, 0, 3, 1};
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->StretchRect(source, &outside, dest, nullptr, D3DTEXF_POINT));
    IDirect3DSurface9* other = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateRenderTarget(4, 1, D3DFMT_R5G6B5, D3DMULTISAMPLE_NONE, 0, 0, &other, nullptr));
    // The sizes match here, so the differing format is what gets refused: the copy does not
    // convert A8R8G8B8 to R5G6B5.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->StretchRect(source, nullptr, other, nullptr, D3DTEXF_POINT));
    other->Release();
    source->Release();
    dest->Release();
}

TEST_F(SoftwareD3D9Test, LocksRefuseBadRectanglesAndSecondLocks)
{
    Create("default", 4, 4, false);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateOffscreenPlainSurface(3, 2, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &surface, nullptr));
    D3DLOCKED_RECT locked;
    // On a 3x2 surface the right edge may be at most 3, so 4 is refused.
    const RECT beyond = {1, 0, 4, 2};
    // Left equals right, and since the right edge is exclusive this rectangle holds no pixels.
    const RECT empty = {1, 1, 1, 2};
    EXPECT_EQ(D3DERR_INVALIDCALL, surface->LockRect(&locked, &beyond, 0));
    EXPECT_EQ(D3DERR_INVALIDCALL, surface->LockRect(&locked, &empty, 0));
    const RECT inside = {1, 1, 3, 2};
    ASSERT_EQ(D3D_OK, surface->LockRect(&locked, &inside, 0));
    EXPECT_EQ(8, locked.Pitch);   // 3 pixels of 2 bytes, rows on four-byte boundaries
    // One lock at a time, even for another area; the unlock below ends it, and a second unlock has
    // nothing to end.
    EXPECT_EQ(D3DERR_INVALIDCALL, surface->LockRect(&locked, nullptr, 0));
    EXPECT_EQ(D3D_OK, surface->UnlockRect());
    EXPECT_EQ(D3DERR_INVALIDCALL, surface->UnlockRect());
    surface->Release();
}

// Walks through a whole loss: three good presents, the loss on the fourth, refused resets while
// something stands in the way, then a reset that brings the device back.
TEST_F(SoftwareD3D9Test, ScriptedLossNeedsAResetWithDefaultPoolSurfacesReleased)
{
    Create("lose-at-frame-3", 4, 4);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(D3D_OK, m_Device->Present(nullptr, nullptr, nullptr, nullptr));
    // The loss shows at the next present, not as soon as the third frame is done.
    EXPECT_EQ(D3D_OK, m_Device->TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, m_Device->Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICELOST, m_Device->Present(nullptr, nullptr, nullptr, nullptr));
    // After the loss this asks for a reset, while Present keeps answering DEVICELOST.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, m_Device->TestCooperativeLevel());

    IDirect3DSurface9* target = nullptr;
    // Creation still works on the lost device, and the new default-pool target then blocks the
    // reset until it is released.
    ASSERT_EQ(D3D_OK, m_Device->CreateRenderTarget(2, 2, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr));
    D3DPRESENT_PARAMETERS params = m_Params;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->Reset(&params));
    target->Release();
    // An open scene blocks a reset as well. The target is already gone, so the scene is the one
    // obstacle left.
    ASSERT_EQ(D3D_OK, m_Device->BeginScene());
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->Reset(&params));
    ASSERT_EQ(D3D_OK, m_Device->EndScene());
    // A new width, so that the back buffer read below proves the reset applied these parameters.
    params.BackBufferWidth = 6;
    ASSERT_EQ(D3D_OK, m_Device->Reset(&params));
    EXPECT_EQ(D3D_OK, m_Device->TestCooperativeLevel());
    // The scripted loss does not strike again on the first present after the reset.
    EXPECT_EQ(D3D_OK, m_Device->Present(nullptr, nullptr, nullptr, nullptr));
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(6u, desc.Width);
    back->Release();
}

TEST_F(SoftwareD3D9Test, CreationRefusesBadArguments)
{
    // The machine is set before Direct3DCreate9, so that the object sees an adapter without the
    // reference rasterizer.
    SetSoftwareD3D9Machine([] {
        SoftwareD3D9Machine machine;
        GetSoftwareD3D9MachineProfile("default", machine);
        machine.referenceRasterizer = false;
        return machine;
    }());
    // A version other than D3D_SDK_VERSION, which is 32, yields no object at all.
    EXPECT_EQ(nullptr, Direct3DCreate9(31));
    m_D3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, m_D3D);
    struct Case
    {
        const char* name;
        UINT adapter;
        D3DDEVTYPE type;
        DWORD flags;
        UINT width;
        HRESULT expected;
    };
    // Each row breaks one thing. The missing reference rasterizer answers NOTAVAILABLE, since the
    // request is well formed; the other rows are bad calls. D3DCREATE_FPU_PRESERVE alone names no
    // vertex processing mode, and naming two is refused as well.
    const Case cases[] = {
        {"adapter past the count", 1, D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING, 4, D3DERR_INVALIDCALL},
        {"no reference rasterizer", 0, D3DDEVTYPE_REF, D3DCREATE_HARDWARE_VERTEXPROCESSING, 4, D3DERR_NOTAVAILABLE},
        {"both vertex processings", 0, D3DDEVTYPE_HAL,
         D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, 4, D3DERR_INVALIDCALL},
        {"no vertex processing", 0, D3DDEVTYPE_HAL, D3DCREATE_FPU_PRESERVE, 4, D3DERR_INVALIDCALL},
        {"zero width", 0, D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING, 0, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        D3DPRESENT_PARAMETERS params = Windowed(c.width, 4, true, D3DFMT_D24S8);
        // A non-null dummy address, never used as a device, so the null check below shows that
        // CreateDevice cleared it.
        IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(&params);
        EXPECT_EQ(c.expected, m_D3D->CreateDevice(c.adapter, c.type, nullptr, c.flags, &params, &device)) << c.name;
        EXPECT_EQ(nullptr, device) << c.name;
    }
    D3DCAPS9 caps;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_D3D->GetDeviceCaps(3, D3DDEVTYPE_HAL, &caps));
    // The same adapter turns down one special format and accepts the other. Usage and resource
    // type are part of the question, so they differ between the two calls.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, m_D3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                                             D3DRTYPE_SURFACE, kD3DFormatRESZ));
    EXPECT_EQ(D3D_OK, m_D3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                               D3DRTYPE_TEXTURE, kD3DFormatINTZ));
}

TEST_F(SoftwareD3D9Test, DeclarationsAndBuffersRefuseBadDescriptions)
{
    Create("default", 4, 4, false);
    // One element more than the limit and no end marker among them, so the search for the end has
    // to stop at the limit.
    std::vector<D3DVERTEXELEMENT9> endless(kD3D9MaxVertexElements + 1, D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_FLOAT3, 0, 0, 0});
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateVertexDeclaration(endless.data(), &declaration));
    // Streams run from 0 to 15. The list is properly ended, so the stream number is its only
    // fault.
    const D3DVERTEXELEMENT9 badStream[2] = {{16, 0, D3DDECLTYPE_FLOAT3, 0, 0, 0}, D3DDECL_END};
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateVertexDeclaration(badStream, &declaration));
    EXPECT_EQ(nullptr, declaration);

    IDirect3DVertexBuffer9* buffer = nullptr;
    // Dynamic usage and the managed pool exclude each other.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    ASSERT_EQ(D3D_OK, m_Device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr));
    void* data = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(0, 16, &data, D3DLOCK_DISCARD));   // only dynamic buffers discard
    // 60 + 8 = 68 runs past the 64 bytes, while 60 + 4 = 64 ends exactly at the end and is
    // allowed.
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(60, 8, &data, 0));
    ASSERT_EQ(D3D_OK, buffer->Lock(60, 4, &data, 0));
    EXPECT_EQ(D3D_OK, buffer->Unlock());
    buffer->Release();
    IDirect3DIndexBuffer9* indices = nullptr;
    // An index buffer needs an index format; a colour format is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices, nullptr));
}
TEST_F(SoftwareD3D9Test, DepthTexturesAreOneLevelOfADepthFormatTheAdapterSamples)
{
    Create("default", 4, 4);
    // The default adapter samples D16 and INTZ depth textures, not D24S8.
    const struct
    {
        D3DFORMAT format;
        // Zero normally asks for the full chain, which would be three levels at 4x4. For a depth
        // texture it gives one level, and asking for two is refused.
        UINT levels;
        DWORD usage;
        D3DPOOL pool;
        bool made;
    } cases[] = {
        {kD3DFormatINTZ, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, true},
        {D3DFMT_D16, 0, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, true},
        {D3DFMT_D24S8, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false},
        {kD3DFormatINTZ, 2, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false},
        {kD3DFormatINTZ, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_MANAGED, false},
        {kD3DFormatINTZ, 1, 0, D3DPOOL_DEFAULT, false},
        {D3DFMT_A8R8G8B8, 1, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false},
    };
    for (const auto& c : cases)
    {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = m_Device->CreateTexture(4, 4, c.levels, c.usage, c.format, c.pool, &texture, nullptr);
        EXPECT_EQ(c.made ? D3D_OK : D3DERR_INVALIDCALL, result) << c.format << " " << c.levels;
        // Refused cases leave the pointer null and have nothing more to check or release.
        if (texture == nullptr)
            continue;
        EXPECT_EQ(1u, texture->GetLevelCount());
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, &level));
        D3DLOCKED_RECT locked;
        // The level cannot be locked, so it is tested by binding it as the depth surface and
        // clearing it.
        EXPECT_EQ(D3DERR_INVALIDCALL, level->LockRect(&locked, nullptr, 0));
        EXPECT_EQ(D3D_OK, m_Device->SetDepthStencilSurface(level));
        EXPECT_EQ(D3D_OK, m_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0));
        // Unbinds the level before the test drops its references to it and to the texture.
        EXPECT_EQ(D3D_OK, m_Device->SetDepthStencilSurface(nullptr));
        level->Release();
        texture->Release();
    }
}
TEST_F(SoftwareD3D9Test, BlockFormatsKeepTheirBlocksAndLockWholeBlocksOnly)
{
    Create("default", 4, 4);
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the full chain.
    ASSERT_EQ(D3D_OK, m_Device->CreateTexture(8, 6, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr));
    EXPECT_EQ(4u, texture->GetLevelCount());    // 8x6, 4x3, 2x1, 1x1
    // Level 0 is two blocks wide (16 bytes a block row) and two block rows high.
    const struct
    {
        RECT rect;
        HRESULT result;
        // Expected distance in bytes from the start of level 0: block row times 16 plus block
        // column times 8.
        size_t offset;
    } cases[] = {
        {{0, 0, 8, 6}, D3D_OK, 0},
        {{4, 0, 8, 4}, D3D_OK, 8},
        {{4, 4, 8, 6}, D3D_OK, 16 + 8},     // ends at the bottom edge
        {{1, 0, 4, 4}, D3DERR_INVALIDCALL, 0},
        {{0, 0, 4, 3}, D3DERR_INVALIDCALL, 0},
        {{0, 0, 8, 7}, D3DERR_INVALIDCALL, 0},
    };
    D3DLOCKED_RECT whole;
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &whole, nullptr, 0));
    EXPECT_EQ(16, whole.Pitch);
    // Kept after the unlock for comparing addresses: later locks of the level must point into the
    // same memory.
    uint8_t* base = static_cast<uint8_t*>(whole.pBits);
    ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
    for (const auto& c : cases)
    {
        D3DLOCKED_RECT locked = {};
        EXPECT_EQ(c.result, texture->LockRect(0, &locked, &c.rect, 0)) << c.rect.left << " " << c.rect.top;
        if (c.result != D3D_OK)
            continue;
        EXPECT_EQ(base + c.offset, locked.pBits);
        texture->UnlockRect(0);
    }
    // Block formats are not render targets.
    IDirect3DTexture9* target = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT5, D3DPOOL_DEFAULT, &target, nullptr));
    texture->Release();
}
// Writes a different value to each face, then reads all six back. Storage shared between faces
// would show the last value written, 6, in place of an earlier one.
TEST_F(SoftwareD3D9Test, CubeTexturesHoldSixIndependentFaces)
{
    Create("default", 4, 4);
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateCubeTexture(4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr));
    // Edges 4, 2 and 1.
    EXPECT_EQ(3u, cube->GetLevelCount());
    for (DWORD face = 0; face < 6; ++face)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 1, &locked, nullptr, 0));
        // Fills one four-byte pixel with face + 1, so that no face expects the value 0.
        std::memset(locked.pBits, static_cast<int>(face + 1), 4);
        ASSERT_EQ(D3D_OK, cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 1));
    }
    for (DWORD face = 0; face < 6; ++face)
    {
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(D3D_OK, cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 1, &level));
        D3DSURFACE_DESC desc;
        level->GetDesc(&desc);
        EXPECT_EQ(2u, desc.Width);
        D3DLOCKED_RECT locked;
        // Reads through the face's surface what was written through the cube's own LockRect, so
        // both must reach the same memory.
        ASSERT_EQ(D3D_OK, level->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        EXPECT_EQ(face + 1, static_cast<const uint8_t*>(locked.pBits)[0]);
        level->UnlockRect();
        level->Release();
    }
    IDirect3DSurface9* none = nullptr;
    // Faces are numbered 0 to 5.
    EXPECT_EQ(D3DERR_INVALIDCALL, cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, &none));
    EXPECT_EQ(D3DERR_INVALIDCALL, cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, 3, nullptr, nullptr, 0));
    cube->Release();
    IDirect3DCubeTexture9* target = nullptr;
    // Three refusals: a depth-stencil cube, a render target in the managed pool and an edge of
    // zero. None of them may leave a pointer in target.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateCubeTexture(4, 1, D3DUSAGE_DEPTHSTENCIL, kD3DFormatINTZ, D3DPOOL_DEFAULT, &target, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &target, nullptr));
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateCubeTexture(0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &target, nullptr));
    EXPECT_EQ(nullptr, target);
    // A face of a render-target cube is a render target.
    ASSERT_EQ(D3D_OK, m_Device->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr));
    IDirect3DSurface9* face = nullptr;
    ASSERT_EQ(D3D_OK, target->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, &face));
    EXPECT_EQ(D3D_OK, m_Device->SetRenderTarget(0, face));
    EXPECT_EQ(D3D_OK, m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0));
    // Index 15 is the last pixel of the 4x4 face, so the clear must have reached the far corner.
    EXPECT_EQ(0xFF102030u, ReadBack(face)[15]);
    IDirect3DSurface9* back = nullptr;
    // The back buffer takes the face's place as render target before the cube is released.
    ASSERT_EQ(D3D_OK, m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back));
    m_Device->SetRenderTarget(0, back);
    back->Release();
    face->Release();
    target->Release();
}
TEST_F(SoftwareD3D9Test, VolumeLevelsHaveRowAndSlicePitchesAndLockBoxesInside)
{
    Create("default", 4, 4);
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateVolumeTexture(3, 2, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr));
    // The largest side sets the number of levels, here the depth: 4, 2, 1. The smaller sides stop
    // at 1.
    EXPECT_EQ(3u, volume->GetLevelCount());     // 3x2x4, 1x1x2, 1x1x1
    D3DVOLUME_DESC desc;
    ASSERT_EQ(D3D_OK, volume->GetLevelDesc(1, &desc));
    EXPECT_EQ(1u, desc.Width);
    EXPECT_EQ(2u, desc.Depth);
    D3DLOCKED_BOX whole;
    ASSERT_EQ(D3D_OK, volume->LockBox(0, &whole, nullptr, 0));
    // Three pixels of four bytes make a row of 12, and two rows make a slice of 24.
    EXPECT_EQ(12, whole.RowPitch);
    EXPECT_EQ(24, whole.SlicePitch);
    uint8_t* base = static_cast<uint8_t*>(whole.pBits);
    EXPECT_EQ(D3DERR_INVALIDCALL, volume->LockBox(0, &whole, nullptr, 0));   // locked already
    ASSERT_EQ(D3D_OK, volume->UnlockBox(0));
    // The fields are left, top, right, bottom, front, back, so this box starts at x 1, y 1, slice
    // 2.
    const D3DBOX inside = {1, 1, 3, 2, 2, 4};
    D3DLOCKED_BOX part;
    ASSERT_EQ(D3D_OK, volume->LockBox(0, &part, &inside, 0));
    // Two slices, one row and one pixel: 48 + 12 + 4 = 64 bytes in.
    EXPECT_EQ(base + 2 * 24 + 12 + 4, part.pBits);
    volume->UnlockBox(0);
    // The back edge 5 is past the depth of 4.
    const D3DBOX outside = {0, 0, 3, 2, 0, 5};
    EXPECT_EQ(D3DERR_INVALIDCALL, volume->LockBox(0, &part, &outside, 0));
    volume->Release();
    // Neither block nor depth formats can be volumes here, though both exist as flat textures.
    for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_D24S8})
    {
        IDirect3DVolumeTexture9* refused = nullptr;
        EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateVolumeTexture(4, 4, 4, 1, 0, format, D3DPOOL_MANAGED, &refused, nullptr));
        EXPECT_EQ(nullptr, refused);
    }
}
TEST_F(SoftwareD3D9Test, AdditionalSwapChainsPresentUntilTheDeviceIsLostAndBlockAReset)
{
    SoftwareD3D9Machine machine;
    ASSERT_TRUE(GetSoftwareD3D9MachineProfile("lose-at-frame-3", machine));
    Create(machine, 4, 4);
    // The size differs from the 4x4 device, so the width read below must come from the chain's own
    // parameters.
    D3DPRESENT_PARAMETERS params = Windowed(6, 2, false, D3DFMT_D24S8);
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateAdditionalSwapChain(&params, &chain));
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(D3D_OK, chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back));
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    EXPECT_EQ(6u, desc.Width);
    EXPECT_EQ(D3D_OK, m_Device->SetRenderTarget(0, back));     // cameras can draw into it
    back->Release();
    // Binds the device's own back buffer again, so that the chain's is no longer the render target
    // when the chain is released.
    IDirect3DSurface9* own = nullptr;
    m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &own);
    m_Device->SetRenderTarget(0, own);
    own->Release();
    EXPECT_EQ(D3D_OK, chain->Present(nullptr, nullptr, nullptr, nullptr, 0));
    // Three presents succeed and the fourth brings the loss, which the chain then reports as well.
    for (int frame = 0; frame < 4; ++frame)
        m_Device->Present(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(D3DERR_DEVICELOST, chain->Present(nullptr, nullptr, nullptr, nullptr, 0));
    // One successful present and one on the lost device; both count.
    EXPECT_EQ(2, GetSoftwareD3D9DeviceRecord(m_Device)->additionalPresents);
    // The reset waits for the swap chain to go.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, m_Device->TestCooperativeLevel());
    // The chain's back buffer is a default-pool resource, so the reset fails until the chain is
    // released.
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->Reset(&m_Params));
    chain->Release();
    EXPECT_EQ(D3D_OK, m_Device->Reset(&m_Params));

    D3DPRESENT_PARAMETERS fullscreen = params;
    fullscreen.Windowed = 0;
    EXPECT_EQ(D3DERR_INVALIDCALL, m_Device->CreateAdditionalSwapChain(&fullscreen, &chain));
    // chain still held the address of the released swap chain, so the refused call must have
    // cleared it.
    EXPECT_EQ(nullptr, chain);
}
}
