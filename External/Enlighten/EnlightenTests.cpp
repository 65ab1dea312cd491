/*
 * Tests the object formats, the load checks, the per-system buffers, the release path, the RGBX
 * texture and the writer on small data built in memory. BytesStream stands in for a file and
 * CoreFixture for a loaded core, so no data files are needed. Expected sizes and offsets are
 * written out as numbers, which makes a change of layout show up here.
 */
#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/EnlightenWriter.h"
#include "External/Enlighten/GeoMemory.h"
#include "External/Enlighten/GeoRGBXTexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
// A stream over bytes in memory: short reads clear its health.
class BytesStream : public Geo::IGeoStream
{
public:
    explicit BytesStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    size_t Write(const void*, size_t, size_t) override { return 0; }
    // Copies what is left when less is available, moves past it and returns the number of whole
    // items. Two 4-byte items wanted from 6 bytes give 6 bytes copied, a result of 1 and IsOk
    // false from then on.
    size_t Read(void* destination, size_t size, size_t count) override
    {
        const size_t wanted = size * count;
        const size_t left = m_Bytes.size() - m_Position;
        const size_t given = wanted < left ? wanted : left;
        std::memcpy(destination, m_Bytes.data() + m_Position, given);
        m_Position += given;
        if (given < wanted)
            m_Ok = false;
        // The test for size 0 avoids a division by zero.
        return size == 0 ? 0 : given / size;
    }
    int64_t Tell() override { return int64_t(m_Position); }
    bool Seek(int64_t position) override { m_Position = size_t(position); return true; }
    bool IsEof() override { return false; }
    bool IsOk() override { return m_Ok; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_Position = 0;
    bool m_Ok = true;
};

// A core whose header and blocks are given; its blocks point into the test's payloads.
struct CoreFixture
{
    // Zeroed, so blocks 3 and 4 and the GUID stay empty. The first two blocks point into the
    // vectors below; a copied core is valid just as long as the fixture it came from.
    Enlighten::RadSystemCore core = {};
    std::vector<int32_t> texels;
    std::vector<float> bounce;

    CoreFixture(uint32_t width, uint32_t height, uint32_t points, std::vector<int32_t> map)
        : texels(std::move(map)), bounce(points, 1.0f)
    {
        Enlighten::RadSystemCoreHeader header = {};
        header.outputWidth = width;
        header.outputHeight = height;
        header.points = points;
        // The albedo size is twice the output size, so a test that reads the wrong pair of header
        // fields gets a different answer.
        header.albedoWidth = 2 * width;
        header.albedoHeight = 2 * height;
        std::memcpy(core.m_Header, &header, sizeof(header));
        core.m_Blocks[0].m_DataStart = texels.data();
        core.m_Blocks[0].m_Length = int32_t(texels.size() * 4);
        core.m_Blocks[1].m_DataStart = bounce.data();
        core.m_Blocks[1].m_Length = int32_t(bounce.size() * 4);
    }
};
}

TEST(EnlightenObjects, TheFormatsOfTheFourKinds)
{
    struct Row { Enlighten::ObjectKind kind; uint32_t version, header; int blocks; };
    const Row rows[] = {{Enlighten::kInputWorkspaceKind, 16, 16, 5}, {Enlighten::kRadSystemCoreKind, 36, 48, 4},
                        {Enlighten::kRadProbeSetCoreKind, 29, 128, 6}, {Enlighten::kAlbedoWorkspaceKind, 11, 16, 3}};
    for (const Row& row : rows)
    {
        const Enlighten::ObjectFormat& format = Enlighten::GetObjectFormat(row.kind);
        EXPECT_EQ(row.version, format.version);
        EXPECT_EQ(row.header, format.headerBytes);
        EXPECT_EQ(row.blocks, format.blockCount);
    }
}

TEST(EnlightenObjects, ACoreIsUsableOnlyWhenItsBlocksMatchItsHeader)
{
    // The temporary fixture lives until the end of the full expression, so FinishLoad still reads
    // live vectors.
    EXPECT_TRUE(Enlighten::FinishLoad(CoreFixture(2, 1, 3, {0, -1}).core));
    EXPECT_FALSE(Enlighten::FinishLoad(CoreFixture(2, 1, 3, {0, 3}).core)) << "point index out of range";
    EXPECT_FALSE(Enlighten::FinishLoad(CoreFixture(2, 1, 3, {0, -2}).core)) << "negative index other than none";
    EXPECT_FALSE(Enlighten::FinishLoad(CoreFixture(2, 2, 3, {0, 1}).core)) << "map shorter than the output";
    CoreFixture noBounce(2, 1, 3, {0, 1});
    // Eight bytes are two weights where the header promises three points.
    noBounce.core.m_Blocks[1].m_Length = 8;
    EXPECT_FALSE(Enlighten::FinishLoad(noBounce.core));
}

TEST(EnlightenObjects, TheAlbedoTextureSizeComesFromTheCore)
{
    int32_t width = 0, height = 0;
    ASSERT_TRUE(Enlighten::GetTextureSize(CoreFixture(4, 3, 1, std::vector<int32_t>(12, 0)).core, width, height));
    EXPECT_EQ(8, width);
    EXPECT_EQ(6, height);
    EXPECT_FALSE(Enlighten::GetTextureSize(CoreFixture(0, 0, 0, {}).core, width, height)) << "no albedo texture";
}

TEST(EnlightenObjects, BuffersAreSizedByTheirCountsAndMadeZero)
{
    Enlighten::InputWorkspace workspace = {};
    // Five points and two clusters: the two counts differ, so sizing by clusters would be noticed.
    const Enlighten::InputWorkspaceHeader header = {5, 2, {0, 0}};
    std::memcpy(workspace.m_Header, &header, sizeof(header));
    ASSERT_EQ(16u + 5 * 16, Enlighten::CalcAlbedoBufferSize(workspace));
    alignas(16) uint8_t memory[16 + 5 * 16];
    // A nonzero fill proves that the zeros found later were written by CreateAlbedoBuffer.
    std::memset(memory, 0xCD, sizeof(memory));
    Enlighten::AlbedoBuffer* buffer = Enlighten::CreateAlbedoBuffer(memory, workspace);
    ASSERT_EQ(static_cast<void*>(memory), static_cast<void*>(buffer));
    EXPECT_EQ(5u, buffer->count);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(0.0f, Enlighten::GetColours(buffer)[i]);
    EXPECT_EQ(nullptr, Enlighten::CreateAlbedoBuffer(nullptr, workspace));
}

TEST(EnlightenObjects, ReleasingFreesEveryBlockThroughTheKitsAllocator)
{
    struct Counting : Geo::IGeoMemoryAllocator
    {
        // Allocations less frees; 0 at the end means that each allocation was given back.
        int live = 0;
        void* AlignedMalloc(size_t size, size_t, const char*) override { ++live; return std::malloc(size); }
        void AlignedFree(void* pointer, const char*) override { --live; std::free(pointer); }
    } counting;
    Geo::SetMemoryAllocator(&counting);
    auto* object = static_cast<Enlighten::ClusterAlbedoWorkspaceMaterialData*>(
        Geo::AlignedMalloc(sizeof(Enlighten::ClusterAlbedoWorkspaceMaterialData), 16, "test"));
    // Block 2 keeps a null pointer from this fill. The final count of 0 holds only if releasing
    // that block does not reach this allocator's AlignedFree; otherwise it would be -1.
    std::memset(object, 0, sizeof(*object));
    object->m_Blocks[0].m_DataStart = Geo::AlignedMalloc(4, 16, "test");
    object->m_Blocks[2].m_DataStart = Geo::AlignedMalloc(4, 16, "test");
    EXPECT_EQ(3, counting.live);
    Enlighten::ReleaseObject(object);
    // The allocator is a local object, so it must be taken out of global use before the test
    // returns.
    Geo::SetMemoryAllocator(nullptr);
    EXPECT_EQ(0, counting.live);
}

TEST(GeoRGBXTexture, LoadsItsStreamFormAndRefusesShortOrHugeOnes)
{
    const std::vector<uint8_t> texels = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> written = Geo::GeoRGBXTexture::Write(2, 1, texels);
    Geo::GeoRGBXTexture* texture = Geo::GeoRGBXTexture::Create();
    ASSERT_NE(nullptr, texture);
    BytesStream whole(written);
    ASSERT_TRUE(texture->Load(whole, -1));
    EXPECT_EQ(2, texture->GetWidth());
    EXPECT_EQ(1, texture->GetHeight());
    EXPECT_EQ(0, std::memcmp(texels.data(), texture->GetTexels(), 8));

    // One byte short of a full image. The texture still holds the 2 by 1 image from the load
    // above, so the width of 0 below shows that a failed load drops earlier contents.
    BytesStream cut(std::vector<uint8_t>(written.begin(), written.end() - 1));
    EXPECT_FALSE(texture->Load(cut, -1));
    EXPECT_EQ(0, texture->GetWidth()) << "a failed load leaves the texture empty";
    // A side of 4096 is tried with 8 bytes of texels, where a full RGBA32 image would need
    // 67108864.
    BytesStream huge(Geo::GeoRGBXTexture::Write(4096, 4096, texels));
    EXPECT_FALSE(texture->Load(huge, -1)) << "a size the stream cannot back";
    BytesStream tooWide(Geo::GeoRGBXTexture::Write(4097, 1, texels));
    EXPECT_FALSE(texture->Load(tooWide, -1));
    texture->Release();
}

TEST(EnlightenWriter, BlocksFollowTheHeaderWithTheirLengths)
{
    Enlighten::InputWorkspaceHeader header = {1, 1, {0, 0}};
    Enlighten::BlockData points;
    points.field0 = 7;
    points.payload.assign(32, 0);
    const std::vector<uint8_t> bytes = Enlighten::WriteObject(Enlighten::kInputWorkspaceKind, &header, {points});
    // Eight bytes of magic and version, the 16-byte header, one block of 8 framing bytes and 32 of
    // payload, then four empty blocks of 8 each: 96 in all. One block is passed, yet all five of
    // the kind are written.
    ASSERT_EQ(8u + 16 + (8 + 32) + 4 * 8, bytes.size());
    uint32_t magic, version;
    std::memcpy(&magic, &bytes[0], 4);
    std::memcpy(&version, &bytes[4], 4);
    EXPECT_EQ(0xAD105174u, magic);
    EXPECT_EQ(16u, version);
    EXPECT_EQ(24u, Enlighten::BlockOffset(bytes, Enlighten::kInputWorkspaceKind, 0));
    // The first block starts at 8 + 16 = 24 with its first 16-bit field, low byte first. The next
    // one starts at 24 + 8 + 32 = 64.
    EXPECT_EQ(7, bytes[24]);
    EXPECT_EQ(64u, Enlighten::BlockOffset(bytes, Enlighten::kInputWorkspaceKind, 1));
}
