/*
 * Uploads small hand-made images through TexturesD3D9 on the fixture's Direct3D 9 device, then
 * locks the resulting textures and compares their memory with words worked out by hand. The
 * fixture supplies the device, the identifier map and the adapter's D3D9Caps; a test that needs an
 * adapter lacking a format passes an altered copy of those caps. Settings reached through
 * GetGraphicsCaps() and SetSoftwareTextureDecompression() outlive a single test, so the tests that
 * change them put them back. Refused uploads are judged by the absent record or the unchanged
 * pixels, together with what Errors() holds.
 */
#include "Runtime/GfxDevice/d3d/TexturesD3D9.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SoftwareTextureDecompression.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

#include <cstring>
#include <vector>

namespace
{
class TexturesD3D9Test : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        UseMachine("default");
        CreateDevice();
        TextureIdMap::Initialize();
        D3D9AdapterChoice adapter;
        adapter.d3d = m_D3D;
        // The engine-wide caps filled here are dropped; only m_Caps is kept, so tests that depend
        // on GetGraphicsCaps() set the fields they need themselves.
        GraphicsCaps caps;
        FillD3D9GraphicsCaps(adapter, caps, m_Caps);
    }
    void TearDown() override
    {
        // The store goes first, while the identifier map and the device it was used with still
        // stand; the rest is undone in the reverse order of SetUp.
        m_Textures.reset();
        TextureIdMap::Uninitialize();
        D3D9RuntimeTest::TearDown();
    }
    // Level 0 of the texture, pixel by pixel as 32-bit words.
    std::vector<uint32_t> Level0(TextureID id)
    {
        // The identifier must have a 2D texture of a four-byte format: record and texture are
        // dereferenced straight away, and each row is copied as Width * 4 bytes.
        const D3D9TextureRecord* record = m_Textures->GetRecord(id);
        D3DSURFACE_DESC desc;
        record->texture->GetLevelDesc(0, &desc);
        D3DLOCKED_RECT locked;
        // EXPECT, since GoogleTest's ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_EQ(D3D_OK, record->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
        std::vector<uint32_t> pixels(desc.Width * desc.Height);
        // Rows go one at a time because Pitch may exceed Width * 4. The vector has no padding, so
        // pixel (x, y) is at y * Width + x.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[y * desc.Width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        record->texture->UnlockRect(0);
        return pixels;
    }
    D3D9Caps m_Caps;
    // Built with the fixture, before there is a device, which works because each upload is handed
    // the device it should use.
    std::unique_ptr<TexturesD3D9> m_Textures = std::make_unique<TexturesD3D9>();
};

TEST_F(TexturesD3D9Test, RGBA32IsUploadedAsBGRABytesWithItsMipLevels)
{
    // 2x2 RGBA32 (engine format 4) then its 1x1 level.
    const uint8_t data[20] = {0x10, 0x20, 0x30, 0x40, 0x11, 0x21, 0x31, 0x41, 0x12, 0x22, 0x32, 0x42,
                              0x13, 0x23, 0x33, 0x43, 0xA0, 0xB0, 0xC0, 0xD0};
    // After the data size come width 2, height 2, format 4 and two levels: 2 * 2 * 4 + 4 = 20
    // bytes, exactly what is handed over.
    m_Textures->UploadTexture2D(m_Device, m_Caps, 7, kTexDim2D, data, sizeof(data), 2, 2, 4, 2, false);
    const D3D9TextureRecord* record = m_Textures->GetRecord(7);
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, record->texture);
    EXPECT_EQ(2u, record->texture->GetLevelCount());
    EXPECT_EQ(D3DFMT_A8R8G8B8, record->format);
    // A8R8G8B8 as a little-endian word: alpha high, then red, green, blue.
    EXPECT_EQ((std::vector<uint32_t>{0x40102030u, 0x41112131u, 0x42122232u, 0x43132333u}), Level0(7));
    // Level0 reads the top level only, so the 1x1 level is locked by hand. Its bytes A0 B0 C0 D0
    // start at offset 16 of the data and are reordered like the others.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, record->texture->LockRect(1, &locked, nullptr, D3DLOCK_READONLY));
    uint32_t pixel;
    std::memcpy(&pixel, locked.pBits, 4);
    record->texture->UnlockRect(1);
    EXPECT_EQ(0xD0A0B0C0u, pixel);
    // The map holds the address of the record, not of the Direct3D texture, so a record has to
    // stay where it is while its identifier is mapped.
    EXPECT_EQ(reinterpret_cast<intptr_t>(record), TextureIdMap::QueryNativeTexture(7));
}

TEST_F(TexturesD3D9Test, AnUploadOfAnotherShapeMakesTheTextureAnew)
{
    // Each buffer repeats one byte, so the expected word is the same in any channel order and a
    // leftover 0x11 pixel would show.
    std::vector<uint8_t> small(2 * 2 * 4, 0x11), large(8 * 8 * 4, 0x22);
    m_Textures->UploadTexture2D(m_Device, m_Caps, 3, kTexDim2D, small.data(), static_cast<int>(small.size()), 2, 2, 4, 1,
                                false);
    IDirect3DTexture9* first = m_Textures->GetRecord(3)->texture;
    m_Textures->UploadTexture2D(m_Device, m_Caps, 3, kTexDim2D, small.data(), static_cast<int>(small.size()), 2, 2, 4, 1,
                                false);
    EXPECT_EQ(first, m_Textures->GetRecord(3)->texture);   // the same shape fills in place
    m_Textures->UploadTexture2D(m_Device, m_Caps, 3, kTexDim2D, large.data(), static_cast<int>(large.size()), 8, 8, 4, 1,
                                false);
    const D3D9TextureRecord* record = m_Textures->GetRecord(3);
    // The size tells the textures apart where a pointer comparison could not: once the first is
    // released, the new one may get the same address.
    D3DSURFACE_DESC desc;
    record->texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(8u, desc.Width);
    EXPECT_EQ(std::vector<uint32_t>(64, 0x22222222u), Level0(3));
}

TEST_F(TexturesD3D9Test, ShortDataAndOtherDimensionsUploadNothing)
{
    // Two levels of 4x4 RGBA32 need 64 + 16 = 80 bytes and this is 79. The first level would fit,
    // yet the whole upload must be refused rather than leave a record with half its levels.
    std::vector<uint8_t> data(4 * 4 * 4 + 2 * 2 * 4 - 1, 0);
    m_Textures->UploadTexture2D(m_Device, m_Caps, 5, kTexDim2D, data.data(), static_cast<int>(data.size()), 4, 4, 4, 2,
                                false);
    EXPECT_EQ(nullptr, m_Textures->GetRecord(5));
    // A 2x2 level needs just 16 of the 79 bytes, so the dimension is the only reason left to
    // refuse.
    m_Textures->UploadTexture2D(m_Device, m_Caps, 5, static_cast<TextureDimension>(3), data.data(),
                                static_cast<int>(data.size()), 2, 2, 4, 1, false);
    EXPECT_EQ(nullptr, m_Textures->GetRecord(5));
    // ASSERT, because the next line indexes the second error; the first belongs to the short data.
    ASSERT_EQ(2u, Errors().size());
    EXPECT_EQ("Incorrect texture dimension!", Errors()[1]);
    // Deleting an identifier that never got a record has to return normally.
    m_Textures->DeleteTexture(5);
}
TEST_F(TexturesD3D9Test, SubImagesLandInTheirRectangleAndBadRectanglesWriteNothing)
{
    const std::vector<uint8_t> zeros(4 * 4 * 4, 0);
    m_Textures->UploadTexture2D(m_Device, m_Caps, 3, kTexDim2D, zeros.data(), static_cast<int>(zeros.size()), 4, 4, 4, 1, false);
    // A 2x1 RGBA32 rectangle at (1, 2): its pixels become B, G, R, A words at row 2, columns 1 and 2.
    const uint8_t patch[8] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    m_Textures->UploadTextureSubData2D(m_Device, m_Caps, 3, patch, sizeof(patch), 0, 1, 2, 2, 1, 4);
    // Row 2 of a level four pixels wide starts at word 8, so the patch lands in words 9 and 10.
    // Comparing all 16 words also catches writes outside the rectangle.
    std::vector<uint32_t> expected(16, 0);
    expected[2 * 4 + 1] = 0x40102030u;
    expected[2 * 4 + 2] = 0x80506070u;
    EXPECT_EQ(expected, Level0(3));
    EXPECT_TRUE(Errors().empty());

    // Each row breaks one condition and keeps the others valid. The first covers columns 3 and 4
    // where the last column is 3; the fourth offers 7 bytes where 2 * 1 * 4 = 8 are needed; the
    // last brings the right 2 bytes for its own format.
    const struct
    {
        int level, x, y, width, height, format, bytes;
    } bad[] = {
        {0, 3, 0, 2, 1, 4, 8},      // past the right edge
        {0, 0, -1, 1, 1, 4, 4},     // above the top
        {1, 0, 0, 1, 1, 4, 4},      // no such level
        {0, 0, 0, 2, 1, 4, 7},      // short data
        {0, 0, 0, 2, 1, 1, 2},      // another format (Alpha8) than the texture's
    };
    for (const auto& b : bad)
        m_Textures->UploadTextureSubData2D(m_Device, m_Caps, 3, patch, b.bytes, b.level, b.x, b.y, b.width, b.height, b.format);
    // One comparison after the loop covers all the rows, since a stray write by an earlier call
    // would still have left its mark.
    EXPECT_EQ(expected, Level0(3));
    EXPECT_EQ(5u, Errors().size());
    // An unknown identifier is ignored.
    m_Textures->UploadTextureSubData2D(m_Device, m_Caps, 99, patch, sizeof(patch), 0, 0, 0, 2, 1, 4);
    EXPECT_EQ(5u, Errors().size());
}

TEST_F(TexturesD3D9Test, SamplerSettingsFollowTheTexturesFilterWrapAndMips)
{
    const std::vector<uint8_t> pixels(16, 0);
    m_Textures->UploadTexture2D(m_Device, m_Caps, 5, kTexDim2D, pixels.data(), 16, 2, 2, 4, 1, false);
    // Copied whole and assigned back at the end. The checks in between are EXPECTs, so a mismatch
    // does not leave the function before the restore.
    GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().hasAnisoFilter = true;
    GetGraphicsCaps().maxAnisoLevel = 8;
    // Filter 0, 1 and 2 are point, bilinear and trilinear; wrap 0 repeats and 1 clamps. Only
    // trilinear with mips blends between levels. An aniso of 16 makes the minification filter
    // anisotropic, leaves the mip filter as it was, and is cut to the maxAnisoLevel of 8 set
    // above.
    const struct
    {
        int filter, wrap, aniso;
        bool mips;
        TextureDimension dim;
        DWORD address, minFilter, mipFilter;
        int anisotropy;
    } cases[] = {
        {0, 0, 1, true, kTexDim2D, kD3DAddressWrap, D3DTEXF_POINT, D3DTEXF_POINT, 1},
        {1, 1, 1, true, kTexDim2D, kD3DAddressClamp, D3DTEXF_LINEAR, D3DTEXF_POINT, 1},
        {2, 1, 1, true, kTexDim2D, kD3DAddressClamp, D3DTEXF_LINEAR, D3DTEXF_LINEAR, 1},
        {2, 1, 1, false, kTexDim2D, kD3DAddressClamp, D3DTEXF_LINEAR, D3DTEXF_POINT, 1},   // trilinear without mips
        {1, 0, 16, true, kTexDim2D, kD3DAddressWrap, D3DTEXF_ANISOTROPIC, D3DTEXF_POINT, 8},
        {1, 0, 16, true, kTexDim3D, kD3DAddressWrap, D3DTEXF_LINEAR, D3DTEXF_POINT, 1},     // never on volumes
    };
    for (const auto& c : cases)
    {
        // Texture 5 is 2D throughout, so the kTexDim3D row shows that the dimension passed in
        // rules out anisotropy, not the kind of texture stored. The final 1 asks for sRGB.
        m_Textures->SetTextureParams(m_Caps, 5, c.dim, c.filter, c.wrap, c.aniso, 0.5f, c.mips, 1);
        const D3D9TextureRecord* record = m_Textures->GetRecord(5);
        EXPECT_EQ(c.address, record->addressMode) << c.filter << c.wrap << c.aniso;
        EXPECT_EQ(c.minFilter, record->minFilter) << c.filter << c.wrap << c.aniso;
        EXPECT_EQ(c.mipFilter, record->mipFilter) << c.filter << c.wrap << c.aniso;
        EXPECT_EQ(c.anisotropy, record->maxAnisotropy) << c.filter << c.wrap << c.aniso;
        EXPECT_TRUE(record->sRGB);
        EXPECT_EQ(0.5f, record->mipBias);
    }
    GetGraphicsCaps() = saved;
}

TEST_F(TexturesD3D9Test, ARegisteredNativeTextureIsReferencedWhileRegistered)
{
    IDirect3DTexture9* native = nullptr;
    ASSERT_EQ(D3D_OK, m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &native, nullptr));
    m_Textures->RegisterNativeTexture(11, native);
    ASSERT_NE(nullptr, m_Textures->GetRecord(11));
    EXPECT_EQ(native, m_Textures->GetRecord(11)->texture);
    // AddRef returns the new count, so pairing it with a Release reads the count without changing
    // it.
    EXPECT_EQ(3u, native->AddRef());    // ours, the record's and this one
    native->Release();
    m_Textures->UnregisterNativeTexture(11);
    EXPECT_EQ(nullptr, m_Textures->GetRecord(11));
    // One less than before: unregistering gave up the record's reference and left the creator's,
    // which the last Release below returns.
    EXPECT_EQ(2u, native->AddRef());
    native->Release();
    native->Release();
}
// Decodes every texel of a DXT5 level as (10, 20, 30, 200), whatever the blocks hold; other
// formats are refused.
bool DecodeAsOneColour(int format, int, int, const void*, int destinationWidth, int destinationHeight, void* destination)
{
    if (format != 12)
        return false;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int texel = 0; texel < destinationWidth * destinationHeight; ++texel)
    {
        // Four different values, so a channel swapped on the way to the texture changes the word
        // the test expects.
        const uint8_t rgba[4] = {10, 20, 30, 200};
        std::memcpy(out + texel * 4, rgba, 4);
    }
    return true;
}
void IgnoreWarning(int) {}

TEST_F(TexturesD3D9Test, DXTDataStaysCompressedWhereTheAdapterSamplesItAndIsDecodedElsewhere)
{
    // One DXT5 block for a 4x4 level, then one each for the 2x2 and 1x1 levels.
    std::vector<uint8_t> blocks(48);
    // These are 48 different bytes, so a level copied from the wrong offset cannot match by
    // chance.
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8_t>(i * 7 + 1);
    // The first half rests on the default machine sampling DXT; without that the data would not
    // stay compressed.
    ASSERT_TRUE(m_Caps.hasS3TCCompression);
    m_Textures->UploadTexture2D(m_Device, m_Caps, 21, kTexDim2D, blocks.data(), 48, 4, 4, 12, 3, false);
    const D3D9TextureRecord* record = m_Textures->GetRecord(21);
    ASSERT_NE(nullptr, record->texture);
    EXPECT_EQ(D3DFMT_DXT5, record->format);
    for (UINT level = 0; level < 3; ++level)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, record->texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
        // A level smaller than 4x4 still takes a full 16-byte block, so level n starts at n * 16
        // and is compared whole.
        EXPECT_EQ(0, std::memcmp(locked.pBits, blocks.data() + level * 16, 16)) << level;
        record->texture->UnlockRect(level);
    }

    const SoftwareTextureDecompression decoder = {DecodeAsOneColour, IgnoreWarning};
    SetSoftwareTextureDecompression(&decoder);
    // Clearing one flag in a copy stands for an adapter without DXT sampling; the device stays the
    // same, so the caps passed in decide the path.
    D3D9Caps withoutS3TC = m_Caps;
    withoutS3TC.hasS3TCCompression = false;
    m_Textures->UploadTexture2D(m_Device, withoutS3TC, 22, kTexDim2D, blocks.data(), 16, 4, 4, 12, 1, false);
    // Cleared right after the one upload that needs it, before the local decoder goes out of
    // scope.
    SetSoftwareTextureDecompression(nullptr);
    EXPECT_EQ(D3DFMT_A8R8G8B8, m_Textures->GetRecord(22)->format);
    EXPECT_EQ(std::vector<uint32_t>(16, 0xC80A141Eu), Level0(22));    // A 200, R 10, G 20, B 30
    EXPECT_TRUE(Errors().empty());
}
TEST_F(TexturesD3D9Test, CubeFacesTakeTheirOwnLevelsAndAnotherSizeMakesTheCubeAnew)
{
    // Six RGBA32 faces of 2x2 with their 1x1 level: 20 bytes a face, face f filled with f + 1 and
    // its small level with 0x80 + f.
    const int faceBytes = 20;
    std::vector<uint8_t> data(6 * faceBytes);
    // Face 2, for example, gets sixteen bytes of 3 and then four of 0x82.
    for (int face = 0; face < 6; ++face)
    {
        std::fill(data.begin() + face * faceBytes, data.begin() + face * faceBytes + 16, static_cast<uint8_t>(face + 1));
        std::fill(data.begin() + face * faceBytes + 16, data.begin() + (face + 1) * faceBytes, static_cast<uint8_t>(0x80 + face));
    }
    // faceBytes is the stride between faces: face f starts at f * 20, and its 1x1 level 16 bytes
    // further on.
    m_Textures->UploadTextureCube(m_Device, m_Caps, 31, data.data(), static_cast<int>(data.size()), faceBytes, 2, 4, 2, false);
    const D3D9TextureRecord* record = m_Textures->GetRecord(31);
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, record->cube);
    // A cube's record fills cube and leaves texture null, so the member that is set tells the
    // kind.
    EXPECT_EQ(nullptr, record->texture);
    EXPECT_EQ(2u, record->cube->GetLevelCount());
    for (int face = 0; face < 6; ++face)
    {
        for (UINT level = 0; level < 2; ++level)
        {
            D3DLOCKED_RECT locked;
            ASSERT_EQ(D3D_OK, record->cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, D3DLOCK_READONLY));
            uint32_t pixel;
            std::memcpy(&pixel, locked.pBits, 4);
            // The multiplication below repeats the byte in all four channels: face 2 expects
            // 0x03030303 at level 0 and 0x82828282 at level 1.
            const uint32_t byte = level == 0 ? face + 1u : 0x80u + face;
            EXPECT_EQ(byte * 0x01010101u, pixel) << face << " " << level;   // equal channels read alike in either order
            record->cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        }
    }
    EXPECT_TRUE(Errors().empty());

    // A bigger cube under the same identifier: the faces are made anew at 4x4, one level.
    const std::vector<uint8_t> bigger(6 * 64, 0x55);
    m_Textures->UploadTextureCube(m_Device, m_Caps, 31, bigger.data(), static_cast<int>(bigger.size()), 64, 4, 4, 1, false);
    // Looked up again, so the checks do not rely on the pointer from before the second upload.
    record = m_Textures->GetRecord(31);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, record->cube->GetLevelDesc(0, &desc));
    EXPECT_EQ(4u, desc.Width);
    EXPECT_EQ(1u, record->cube->GetLevelCount());

    // Too little data for six faces uploads nothing.
    m_Textures->UploadTextureCube(m_Device, m_Caps, 32, bigger.data(), 5 * 64, 64, 4, 4, 1, false);
    EXPECT_EQ(nullptr, m_Textures->GetRecord(32));
    EXPECT_EQ(1u, Errors().size());
}
TEST_F(TexturesD3D9Test, VolumeSlicesLandAtTheirSlicePitch)
{
    GraphicsCaps saved = GetGraphicsCaps();
    // Volume uploads depend on this engine-wide flag, so it is on for the first half and off for
    // the refusal.
    GetGraphicsCaps().has3DTexture = true;
    // RGBA32 2x1x2 and its 1x1x1 level: each texel a different word.
    const uint8_t data[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Width 2, height 1, depth 2, format 4, two levels: four texels of 4 bytes, then 4 bytes for
    // the small level, 20 in all.
    m_Textures->UploadTexture3D(m_Device, m_Caps, 41, data, sizeof(data), 2, 1, 2, 4, 2);
    const D3D9TextureRecord* record = m_Textures->GetRecord(41);
    ASSERT_NE(nullptr, record);
    ASSERT_NE(nullptr, record->volume);
    EXPECT_EQ(2u, record->volume->GetLevelCount());
    D3DLOCKED_BOX locked;
    ASSERT_EQ(D3D_OK, record->volume->LockBox(0, &locked, nullptr, D3DLOCK_READONLY));
    // Texel (x, slice) of RGBA bytes r g b a is the word a r g b in BGRA memory order.
    const uint8_t* bytes = static_cast<const uint8_t*>(locked.pBits);
    // Texel 1 of slice 1 is the fourth in the data, bytes 13 14 15 16, with red and blue
    // exchanged.
    const uint8_t slice1Texel1[4] = {15, 14, 13, 16};
    // SlicePitch finds the slice, not the 8 bytes its texels fill, since slices may be padded; the
    // 4 steps over the slice's first texel.
    EXPECT_EQ(0, std::memcmp(bytes + locked.SlicePitch + 4, slice1Texel1, 4));
    record->volume->UnlockBox(0);
    ASSERT_EQ(D3D_OK, record->volume->LockBox(1, &locked, nullptr, D3DLOCK_READONLY));
    const uint8_t small[4] = {19, 18, 17, 20};
    EXPECT_EQ(0, std::memcmp(locked.pBits, small, 4));
    record->volume->UnlockBox(1);

    // Without volume textures nothing is made.
    GetGraphicsCaps().has3DTexture = false;
    // One level needs 16 of the 20 bytes, so the flag alone stops this upload. The refusal is
    // silent, as the empty Errors() below confirms.
    m_Textures->UploadTexture3D(m_Device, m_Caps, 42, data, sizeof(data), 2, 1, 2, 4, 1);
    EXPECT_EQ(nullptr, m_Textures->GetRecord(42));
    GetGraphicsCaps() = saved;
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TexturesD3D9Test, SixteenBitLuminanceKeepsItsHighByteWhereTheAdapterHasNoL16)
{
    // 3x2 values 0x1234, 0x5678, ... : the 8-bit form keeps 0x12, 0x56, ...; the texture's rows are
    // narrower than the data's, so each row must be written on its own.
    const uint16_t values[6] = {0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x0FED, 0xCBA9};
    // L16 off and L8 on makes L8 the format to fall back to.
    D3D9Caps noL16 = m_Caps;
    noL16.hasTextureFormatL16 = false;
    noL16.hasTextureFormatL8 = true;
    // Width 3, height 2, format 9, one level: a row is 6 bytes in the data and 3 in the texture.
    // In little-endian memory 0x1234 is 34 12, so the byte to keep is the second of each pair.
    m_Textures->UploadTexture2D(m_Device, noL16, 51, kTexDim2D, reinterpret_cast<const uint8_t*>(values), 12, 3, 2, 9, 1, false);
    const D3D9TextureRecord* record = m_Textures->GetRecord(51);
    ASSERT_NE(nullptr, record->texture);
    EXPECT_EQ(D3DFMT_L8, record->format);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, record->texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    const uint8_t* rows = static_cast<const uint8_t*>(locked.pBits);
    // Three bytes a row are compared; what follows them up to Pitch is padding.
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x56, 0x9A}), std::vector<uint8_t>(rows, rows + 3));
    EXPECT_EQ((std::vector<uint8_t>{0xDE, 0x0F, 0xCB}), std::vector<uint8_t>(rows + locked.Pitch, rows + locked.Pitch + 3));
    record->texture->UnlockRect(0);

    // Without either luminance form the high byte becomes opaque grey.
    D3D9Caps noLuminance = noL16;
    noLuminance.hasTextureFormatL8 = false;
    m_Textures->UploadTexture2D(m_Device, noLuminance, 52, kTexDim2D, reinterpret_cast<const uint8_t*>(values), 12, 3, 2, 9, 1, false);
    EXPECT_EQ(D3DFMT_A8R8G8B8, m_Textures->GetRecord(52)->format);
    EXPECT_EQ(0xFF121212u, Level0(52)[0]);
    // Index 5 is column 2 of row 1: 0xCBA9 keeps 0xCB, repeated in red, green and blue under alpha
    // 0xFF.
    EXPECT_EQ(0xFFCBCBCBu, Level0(52)[5]);
}
}
