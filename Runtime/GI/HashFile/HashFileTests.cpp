#include "Runtime/GI/HashFile/HashFile.h"

#include "External/Enlighten/EnlightenObjects.h"
#include "External/Enlighten/GeoRGBXTexture.h"
#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/GI/HashFile/ProbeSetPositions.h"
#include "Runtime/GI/TestFixtures/GIDataFolder.h"
#include "Runtime/Logging/TestFixtures/TempFiles.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class HashFileTest : public GIDataFolderTest {};

// Reads every item a kind's reader gives; what it read is freed again.
bool ReadKind(const std::string& kind, const TolvaStr& folder, const Hash128& hash, bool silent)
{
    if (kind == "iws")
    {
        Enlighten::InputWorkspace* out = nullptr;
        const bool read = ReadInputWorkspaceFile(out, folder, hash, kGIPlatformPlayer, silent);
        Enlighten::ReleaseObject(out);
        return read;
    }
    if (kind == "vis")
    {
        VisibilityData* out = nullptr;
        const bool read = ReadVisibilityDataFile(out, folder, hash, kGIPlatformPlayer, silent);
        FreeVisibilityData(out);
        return read;
    }
    if (kind == "caw")
    {
        Enlighten::ClusterAlbedoWorkspaceMaterialData* out = nullptr;
        const bool read = ReadAlbedoWorkspaceFile(out, folder, hash, kGIPlatformPlayer, silent);
        Enlighten::ReleaseObject(out);
        return read;
    }
    if (kind == "rsc")
    {
        Enlighten::RadSystemCore* out = nullptr;
        const bool read = ReadRadSystemCoreFile(out, folder, hash, kGIPlatformPlayer, silent);
        Enlighten::ReleaseObject(out);
        return read;
    }
    if (kind == "rgb")
    {
        Geo::GeoRGBXTexture* out = nullptr;
        const bool read = ReadRGBXTextureFile(out, folder, hash, kGIPlatformPlayer, silent);
        if (out != nullptr)
            out->Release();
        return read;
    }
    if (kind == "ecm")
    {
        ChartMask* out = nullptr;
        const bool read = ReadChartMaskFile(out, folder, hash, kGIPlatformPlayer, silent);
        ChartMask::Delete(out);
        return read;
    }
    if (kind == "rpc")
    {
        Enlighten::RadProbeSetCore* out = nullptr;
        const bool read = ReadRadProbeSetCoreFile(out, folder, hash, kGIPlatformPlayer, silent);
        Enlighten::ReleaseObject(out);
        return read;
    }
    ProbeSetPositions* out = nullptr;
    const bool read = ReadProbeSetPositionsFile(out, folder, hash, kGIPlatformPlayer, silent);
    ProbeSetPositions::Delete(out);
    return read;
}

bool IsProbeSetKind(const std::string& kind)
{
    return kind == "rpc" || kind == "pos";
}

std::string Extension(const std::string& kind)
{
    return kind == "iws" || kind == "rsc" || kind == "rpc" ? kind + ".sse" : kind;
}
}

TEST(HashFile, PathsAreTheHashTextInTheFolderOfItsFirstTwoCharacters)
{
    EXPECT_EQ("00/00ab0000000000000000000000000001.vis",
              GetHashFilePath(HexStringToHash128("00ab0000000000000000000000000001", 32), "vis"));
    EXPECT_EQ("3f/3f00000000000000000000000000ffee.iws.sse",
              GetHashFilePath(HexStringToHash128("3f00000000000000000000000000ffee", 32), "iws.sse"));
}

TEST(HashFile, PlatformTags)
{
    const struct { int32_t platform; const char* tag; } rows[] = {
        {0, "ref"}, {1, "sse"}, {-1, "sse"}, {2, "nil"}, {3, "ps3"}, {4, "nil"}, {5, "neo"}, {6, "nil"}, {-2, "nil"}};
    for (const auto& row : rows)
        EXPECT_STREQ(row.tag, GetGIPlatformName(row.platform)) << row.platform;
}

TEST_F(HashFileTest, EveryKindOfABakedSceneReads)
{
    const TolvaStr folder = Bake();
    for (const std::string& kind : GIBake::FileKinds())
        EXPECT_TRUE(ReadKind(kind, folder, Hash(IsProbeSetKind(kind) ? kProbeSet : kSystemA), false)) << kind;
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HashFileTest, TheObjectsHoldWhatTheBakeWrote)
{
    const TolvaStr folder = Bake();
    Enlighten::RadSystemCore* core = nullptr;
    ASSERT_TRUE(ReadRadSystemCoreFile(core, folder, Hash(kSystemB), kGIPlatformPlayer, false));
    const Enlighten::RadSystemCoreHeader header = Enlighten::GetHeader(*core);
    EXPECT_EQ(4u, header.outputWidth);
    EXPECT_EQ(2u, header.outputHeight);
    EXPECT_EQ(0xB2, header.guid[0]);
    EXPECT_EQ(32, core->m_Blocks[0].m_Length) << "a point index per output texel";
    EXPECT_NE(nullptr, core->m_Blocks[2].m_DataStart);
    EXPECT_EQ(nullptr, core->m_Blocks[3].m_DataStart) << "the player skips the fourth block";
    Enlighten::ReleaseObject(core);

    ChartMask* mask = nullptr;
    ASSERT_TRUE(ReadChartMaskFile(mask, folder, Hash(kSystemB), kGIPlatformPlayer, false));
    ASSERT_EQ(4, mask->width);
    ASSERT_EQ(2, mask->height);
    const uint32_t charts[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(charts, mask->data, 8)) << "texels 0 and 1 lie outside the listed chart";
    EXPECT_EQ(1u, mask->data[2]) << "the first listed chart is chart 1";
    ChartMask::Delete(mask);

    ProbeSetPositions* positions = nullptr;
    ASSERT_TRUE(ReadProbeSetPositionsFile(positions, folder, Hash(kProbeSet), kGIPlatformPlayer, false));
    ASSERT_EQ(3u, positions->positions.size());
    float third[4];
    std::memcpy(third, positions->positions[2].values, 16);
    EXPECT_EQ(-4.0f, third[0]);
    EXPECT_EQ(6.0f, third[2]);
    ProbeSetPositions::Delete(positions);

    Geo::GeoRGBXTexture* texture = nullptr;
    ASSERT_TRUE(ReadRGBXTextureFile(texture, folder, Hash(kSystemA), kGIPlatformPlayer, false));
    EXPECT_EQ(2, texture->GetWidth());
    EXPECT_EQ(200, texture->GetTexels()[12]);
    EXPECT_EQ(50, texture->GetTexels()[14]);
    texture->Release();
}

// Every broken file the bake can make fails its reader with the reading message naming the item,
// and leaves nothing allocated (the sanitizers' leak check at exit shows that).
TEST_F(HashFileTest, EveryBrokenFileFailsWithItsMessage)
{
    int damaged = 0;
    for (const std::string& kind : GIBake::FileKinds())
        for (const std::string& how : GIBake::DamageNames())
        {
            std::map<std::string, std::vector<uint8_t>> files;
            std::string error;
            if (!GIBake::Bake(Description(), files, error, {kind, how}))
                continue;       // a damage that kind has no field for
            const TolvaStr folder = Bake(Description(), {kind, how});
            const char* hash = IsProbeSetKind(kind) ? kProbeSet : kSystemA;
            s_Callbacks.clear();
            EXPECT_FALSE(ReadKind(kind, folder, Hash(hash), false)) << kind << " " << how;
            const std::string expected = "Failed reading from: '" + std::string(hash).substr(0, 2) + "/" + hash + "." + Extension(kind) + "'.\n";
            ASSERT_EQ(1u, Errors().size()) << kind << " " << how;
            EXPECT_EQ(expected, Errors()[0]);
            s_Callbacks.clear();
            EXPECT_FALSE(ReadKind(kind, folder, Hash(hash), true)) << "silent still fails: " << kind << " " << how;
            EXPECT_TRUE(Errors().empty()) << "silent logs nothing";
            ++damaged;
        }
    EXPECT_EQ(4 * 5 + 4 * 2, damaged) << "the kit kinds take every damage, the others truncation and sizes past the end";
}

TEST_F(HashFileTest, EmptyBlocksAreRefusedWhereTheKitNeedsThem)
{
    const TolvaStr folder = Bake(Description(), {"rsc", "empty-blocks"});
    Enlighten::RadSystemCore* core = nullptr;
    EXPECT_FALSE(ReadRadSystemCoreFile(core, folder, Hash(kSystemA), kGIPlatformPlayer, false));
    EXPECT_EQ(nullptr, core);
}

TEST_F(HashFileTest, AMissingFileFailsWithTheOpeningMessageUnlessSilent)
{
    const TolvaStr folder = Bake();
    Enlighten::InputWorkspace* workspace = nullptr;
    EXPECT_FALSE(ReadInputWorkspaceFile(workspace, folder, Hash("11000000000000000000000000000000"), 2, false));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("Failed opening GI file: '11/11000000000000000000000000000000.iws.nil'.\n", Errors()[0]);
    s_Callbacks.clear();
    EXPECT_FALSE(ReadInputWorkspaceFile(workspace, folder, Hash(kSystemA), 0, true)) << "the platform tag is part of the name";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HashFileTest, AnArchiveFolderIsSearchedAgainInItsLightmapsFolder)
{
    VirtualFileSystem& vfs = GetOrCreateVirtualFileSystem();
    MemoryFileSystem archive("archive:/");
    vfs.Mount(&archive);
    const TolvaStr source = Bake();
    const TolvaStr relative = GetHashFilePath(Hash(kSystemA), "vis");
    const std::string bytes = TempFiles::Read(source + "/" + relative);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), TolvaStr("archive:/x/Lightmaps/") + relative));

    VisibilityData* data = nullptr;
    EXPECT_TRUE(ReadVisibilityDataFile(data, "archive:/x/y/z", Hash(kSystemA), kGIPlatformPlayer, false));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(4u, data->length);
    FreeVisibilityData(data);
    EXPECT_FALSE(ReadVisibilityDataFile(data, source + "/x/y/z", Hash(kSystemA), kGIPlatformPlayer, true))
        << "a folder outside an archive is not searched again";
    vfs.Unmount(&archive);
}

TEST_F(HashFileTest, AChartMaskOfWidthZeroIsAnEmptyMask)
{
    const TolvaStr folder = Bake("{}");
    const TolvaStr relative = GetHashFilePath(Hash(kSystemA), "ecm");
    std::system(("mkdir -p '" + std::string(folder.c_str()) + "/3f'").c_str());
    const int32_t stored[2] = {0, 7};
    ASSERT_TRUE(WriteBytesToFile(stored, sizeof(stored), folder + "/" + relative));
    ChartMask* mask = nullptr;
    ASSERT_TRUE(ReadChartMaskFile(mask, folder, Hash(kSystemA), kGIPlatformPlayer, false));
    EXPECT_TRUE(mask->IsEmpty());
    ChartMask::Delete(mask);
}
