/*
 * Checks the texture code against a fake GL that records its calls as strings. One fixture starts
 * a plain 3.3 core context, the other a context with sparse textures, and the tests compare the
 * recorded calls, returned byte counts and console lines with worked values. Fake limits and
 * extensions must be set before Start, and recorded calls are cleared after setup where a test
 * looks at tile calls alone.
 */
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>
#include <vector>

namespace
{
const int kTexturesTestLevel = 7;      // 3.3 core

class TexturesGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        // The base fixture is set up first; Start then brings up the context whose capabilities
        // the format choice reads.
        Start(kTexturesTestLevel);
    }
    // The uploads of whole levels, as "target level width height".
    std::vector<std::string> LevelUploads() const
    {
        std::vector<std::string> uploads;
        for (const std::string& call : m_Fake.calls)
        {
            int target = 0, level = 0, internal = 0, width = 0, height = 0;
            // Matching all five numbers picks out glTexImage2D calls and skips everything else
            // that was recorded. The internal format is parsed to reach the sizes but left out of
            // the result.
            if (std::sscanf(call.c_str(), "glTexImage2D(%d,%d,%d,%d,%d", &target, &level, &internal, &width, &height) == 5)
                uploads.push_back(std::to_string(target) + " " + std::to_string(level) + " " + std::to_string(width) + " " + std::to_string(height));
        }
        return uploads;
    }
    // As a member of the derived fixture it is destroyed before the base, so the DeleteAll in its
    // destructor still finds m_Api.
    TexturesGLES m_Textures{ m_Api };
};
}

TEST_F(TexturesGLESTest, ACubeUploadsEveryMipLevelOfEachFaceInFaceOrder)
{
    // 8x8 RGBA32 faces with 2 levels: 256 + 64 bytes each.
    const size_t face = 8 * 8 * 4 + 4 * 4 * 4;
    std::vector<uint8_t> data(face * 6, 7);
    // Format 4 goes up unconverted, so the answer equals the source size: 6 faces of 320 bytes,
    // 1920 in all.
    EXPECT_EQ(m_Textures.Upload(3, kTexDimCube, data.data(), data.size(), face, 8, 8, 1, 4, 2, false), static_cast<int>(data.size()));
    std::vector<std::string> expected;
    // The face targets are consecutive GL values from +X on, so adding f names the face. Levels
    // are the inner loop because a face is finished before the next begins.
    for (int f = 0; f < 6; ++f)
    {
        for (int level = 0; level < 2; ++level)
            expected.push_back(std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) + " " + std::to_string(level) + " " + std::to_string(8 >> level)
                               + " " + std::to_string(8 >> level));
    }
    EXPECT_EQ(LevelUploads(), expected);
    EXPECT_EQ(m_Textures.GetGLTarget(3), static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
}

TEST_F(TexturesGLESTest, DataShorterThanItsLevelsUploadsOnlyTheLevelsItHolds)
{
    std::vector<uint8_t> data(8 * 8 * 4 + 10, 1);       // level 1 (64 bytes) is cut short
    // The 266 bytes hold level 0 (256) and 10 bytes of level 1, so the answer counts level 0
    // alone.
    EXPECT_EQ(m_Textures.Upload(4, kTexDim2D, data.data(), data.size(), data.size(), 8, 8, 1, 4, 2, false), 8 * 8 * 4);
    EXPECT_EQ(LevelUploads(), (std::vector<std::string>{ std::to_string(GL_TEXTURE_2D) + " 0 8 8" }));
    EXPECT_EQ(ConsoleLinesContaining("ends inside mip level 1"), 1u);
}

TEST_F(TexturesGLESTest, UploadFormatsFollowTheContextsSupport)
{
    struct Case { int format; bool supported; int swizzleMode; int uploaded; };
    // Each case gives the format, whether the context supports it, the swizzle mode and the
    // expected upload format. Formats 14, 1 and 10 appear twice, to show both the direct path and
    // the fallback to 4.
    const Case cases[] = {
        { 5, true, 2, 4 }, { 8, true, 2, 3 }, { 2, true, 2, 13 }, { 14, true, 2, 14 }, { 14, false, 2, 4 },
        { 1, true, 2, 1 }, { 1, true, 0, 4 }, { 10, true, 2, 10 }, { 10, false, 2, 4 }, { 6, false, 2, 4 }, { 20, true, 2, 20 },
    };
    for (const Case& c : cases)
    {
        // The capabilities are shared objects, so each case sets all the values it depends on and
        // does not inherit them from the case before.
        GetGraphicsCaps().supportsTextureFormat[c.format] = c.supported;
        GetGraphicsCapsGLES().textureSwizzleMode = c.swizzleMode;
        GetGraphicsCapsGLES().isCoreContext = true;
        EXPECT_EQ(GetUploadFormatGLES(c.format), c.uploaded) << c.format << " supported " << c.supported;
    }
}

TEST_F(TexturesGLESTest, ConversionsReorderTheChannelsOfEachTexel)
{
    // The same bytes serve two cases: read as format 5 the first texel has alpha 10, read as
    // format 14 it has blue 10 and alpha 40.
    const uint8_t argb[8] = { 10, 20, 30, 40, 50, 60, 70, 80 };
    struct Case { int from; const uint8_t* source; int to; std::vector<uint8_t> expected; };
    const uint8_t bgr[6] = { 1, 2, 3, 4, 5, 6 };
    const uint8_t alpha[2] = { 9, 200 };
    const uint8_t argb4444[4] = { 0x34, 0x12, 0xCD, 0xAB };     // 0x1234, 0xABCD
    // The alpha-only case shows the white fill for absent colours. In the 4444 case 0x1234 turns
    // into 0x2341 and 0xABCD into 0xBCDA, stored low byte first.
    const Case cases[] = {
        { 5, argb, 4, { 20, 30, 40, 10, 60, 70, 80, 50 } },
        { 8, bgr, 3, { 3, 2, 1, 6, 5, 4 } },
        { 1, alpha, 4, { 255, 255, 255, 9, 255, 255, 255, 200 } },
        { 14, argb, 4, { 30, 20, 10, 40, 70, 60, 50, 80 } },
        { 2, argb4444, 13, { 0x41, 0x23, 0xDA, 0xBC } },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(c.expected.size(), 0);
        ASSERT_TRUE(ConvertTextureImageGLES(c.from, c.source, c.to, out.data(), 2, 1)) << c.from;
        EXPECT_EQ(out, c.expected) << c.from << " -> " << c.to;
    }
    uint8_t out[16] = {};
    // Format 10 is block-compressed and has no byte layout, so the conversion must refuse it.
    EXPECT_FALSE(ConvertTextureImageGLES(10, argb, 4, out, 1, 1));
}

TEST_F(TexturesGLESTest, ImageSizesCountBlocksOfCompressedFormats)
{
    struct Case { int format, width, height, bytes; };
    // The sizes work out as 3 * 5 * 4 = 60 for format 4, 2x2 blocks of 8 bytes for format 10 at
    // 5x5, and 2x2 blocks of 16 for format 49 at 6x6. Formats 31 and 32 reach 32 bytes through
    // their minimum sizes of 16x8 and 8x8. Format 99 is unknown and gives 0.
    const Case cases[] = { { 4, 3, 5, 60 }, { 10, 5, 5, 32 }, { 12, 4, 4, 16 }, { 31, 4, 4, 32 }, { 32, 4, 4, 32 },
                           { 49, 6, 6, 64 }, { 3, 2, 2, 12 }, { 99, 4, 4, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(GetTextureImageSizeGLES(c.format, c.width, c.height), c.bytes) << c.format;
}

namespace
{
// A 3.3 core context with sparse textures of 64 x 32 pages, two levels of them and a mip tail.
class SparseTexturesGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        // The page sizes and the extension must be in place before Start, which works out the
        // capabilities from them.
        m_Fake.integers = { { GL_VIRTUAL_PAGE_SIZE_X_ARB, 64 }, { GL_VIRTUAL_PAGE_SIZE_Y_ARB, 32 }, { GL_NUM_SPARSE_LEVELS_ARB, 2 } };
        m_Fake.extensions = { "GL_ARB_sparse_texture" };
        Start(kTexturesTestLevel);
    }
    // The commitments, uploads and row lengths from here on.
    std::vector<std::string> TileCalls() const
    {
        std::vector<std::string> calls;
        // A call is kept when it begins with one of the three prefixes. Including the constant in
        // the glPixelStorei prefix leaves the unpack alignment calls out.
        for (const std::string& call : m_Fake.calls)
            if (call.rfind("glTexPageCommitment", 0) == 0 || call.rfind("glTexSubImage2D", 0) == 0 ||
                call.rfind("glPixelStorei(" + std::to_string(GL_UNPACK_ROW_LENGTH), 0) == 0)
                calls.push_back(call);
        return calls;
    }
    TexturesGLES m_Textures{ m_Api };
};
}

TEST_F(SparseTexturesGLESTest, TheCapabilityFollowsEitherSparseExtension)
{
    EXPECT_EQ(GetGraphicsCaps().sparseTextures, 1);
    // Changing the fake's extensions has no effect on the capability until Start runs again.
    m_Fake.extensions = {};
    Start(kTexturesTestLevel);
    EXPECT_EQ(GetGraphicsCaps().sparseTextures, 0);
    m_Fake.extensions = { "GL_EXT_sparse_texture" };
    Start(kTexturesTestLevel);
    EXPECT_EQ(GetGraphicsCaps().sparseTextures, 1);
}

TEST_F(SparseTexturesGLESTest, TilesAreCommittedFilledClippedToTheirLevelAndReleased)
{
    int tileWidth = 0, tileHeight = 0;
    // The four levels are 256x64, 128x32, 64x16 and 32x8, so level 2 is lower than one 32-texel
    // page.
    ASSERT_TRUE(m_Textures.CreateSparse(5, 256, 64, 4, 4, false, tileWidth, tileHeight));
    EXPECT_EQ(tileWidth, 64);
    EXPECT_EQ(tileHeight, 32);
    const GLuint name = m_Textures.GetName(5);
    ASSERT_NE(name, 0u);
    // The calls made while creating the storage are dropped, so the comparison below sees tile
    // calls alone.
    m_Fake.calls.clear();

    const std::vector<uint8_t> tile(64 * 32 * 4, 9);
    // Tile (1, 1) of level 0 whole; tile (1, 0) of level 1 (128 x 32) also whole; tile (0, 0) of
    // level 2 (64 x 16) is clipped to 64 x 16 and read with the tile's row pitch.
    m_Textures.UploadSparseTile(5, 1, 1, 0, tile.data(), static_cast<int>(tile.size()), 64 * 4);
    m_Textures.UploadSparseTile(5, 1, 0, 1, tile.data(), static_cast<int>(tile.size()), 64 * 4);
    m_Textures.UploadSparseTile(5, 0, 0, 2, tile.data(), static_cast<int>(tile.size()), 64 * 4);
    // Null data must release the page without touching the row length or uploading texels.
    m_Textures.UploadSparseTile(5, 1, 1, 0, nullptr, 0, 0);
    const std::string rowLength64 = FakeGL::Call("glPixelStorei", GL_UNPACK_ROW_LENGTH, 64);
    const std::string rowLength0 = FakeGL::Call("glPixelStorei", GL_UNPACK_ROW_LENGTH, 0);
    // For each filled tile the page is committed first, then the row length is set to 256 / 4 = 64
    // texels, the texels go up and the row length returns to 0. On level 2 the commitment stays
    // 64x32 while the upload is clipped to 64x16. The last argument of the commitment is 1 to
    // commit and 0 to release.
    const std::vector<std::string> expected = {
        FakeGL::Call("glTexPageCommitment", GL_TEXTURE_2D, 0, 64, 32, 0, 64, 32, 1, 1), rowLength64,
        FakeGL::Call("glTexSubImage2D", GL_TEXTURE_2D, 0, 64, 32, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE), rowLength0,
        FakeGL::Call("glTexPageCommitment", GL_TEXTURE_2D, 1, 64, 0, 0, 64, 32, 1, 1), rowLength64,
        FakeGL::Call("glTexSubImage2D", GL_TEXTURE_2D, 1, 64, 0, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE), rowLength0,
        FakeGL::Call("glTexPageCommitment", GL_TEXTURE_2D, 2, 0, 0, 0, 64, 32, 1, 1), rowLength64,
        FakeGL::Call("glTexSubImage2D", GL_TEXTURE_2D, 2, 0, 0, 64, 16, GL_RGBA, GL_UNSIGNED_BYTE), rowLength0,
        FakeGL::Call("glTexPageCommitment", GL_TEXTURE_2D, 0, 64, 32, 0, 64, 32, 1, 0),
    };
    EXPECT_EQ(TileCalls(), expected);
}

TEST_F(SparseTexturesGLESTest, TilesOutsideTheTextureOrWithTooLittleDataUploadNothing)
{
    int tileWidth = 0, tileHeight = 0;
    // Two levels, 256x64 and 128x32, so the valid mip levels are 0 and 1.
    ASSERT_TRUE(m_Textures.CreateSparse(5, 256, 64, 4, 2, false, tileWidth, tileHeight));
    m_Fake.calls.clear();
    const std::vector<uint8_t> tile(64 * 32 * 4, 9);
    m_Textures.UploadSparseTile(5, 4, 0, 0, tile.data(), static_cast<int>(tile.size()), 0);   // x 256 is past level 0
    m_Textures.UploadSparseTile(5, 0, 1, 1, tile.data(), static_cast<int>(tile.size()), 0);   // level 1 is 32 high
    m_Textures.UploadSparseTile(5, 0, 0, 2, tile.data(), static_cast<int>(tile.size()), 0);   // no level 2
    m_Textures.UploadSparseTile(6, 0, 0, 0, tile.data(), static_cast<int>(tile.size()), 0);   // not sparse
    // These tiles are turned away before the commitment, so not even a page is requested.
    EXPECT_TRUE(TileCalls().empty());
    // A pitch of 0 means rows of 64 * 4 = 256 bytes, so the tile needs 8192 bytes and 100 are
    // refused.
    m_Textures.UploadSparseTile(5, 0, 0, 0, tile.data(), 100, 0);
    EXPECT_EQ(ConsoleLinesContaining("sparse tile data of 100 bytes does not hold 64x32 texels"), 1u);
    EXPECT_TRUE(m_Fake.CallsOf("glTexSubImage2D").empty());
    // Deleting the texture forgets it: a later tile reaches nothing.
    m_Textures.Delete(5);
    // Clearing here keeps the calls of the earlier tile out of the last check.
    m_Fake.calls.clear();
    m_Textures.UploadSparseTile(5, 0, 0, 0, tile.data(), static_cast<int>(tile.size()), 0);
    EXPECT_TRUE(TileCalls().empty());
}
