#pragma once

// The bundle-loading tests' world: bundles written as archive files of each layout (read in
// place, one compressed stream, the legacy LZMA layout), a download cache under a temporary user
// data folder, and the main-thread pump that drives a load to its end. Tests only.

#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/AssetBundles/TestFixtures/AssetBundleTestSupport.h"
#include "Runtime/Preload/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Preload/TestFixtures/TemporaryDataHome.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/TestFixtures/ArchiveTestData.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <chrono>
#include <memory>
#include <thread>

namespace BundleLoadTests
{
using namespace AssetBundleTests;
using PersistenceTests::kAssetClassID;
using PersistenceTests::PersistAsset;

enum class BundleLayout
{
    kLz4Blocks,          // read in place
    kUncompressed,       // read in place
    kStreamedLzma,       // converted first
    kLegacyWeb,          // converted first
};

inline const char* LayoutName(BundleLayout layout)
{
    switch (layout)
    {
        case BundleLayout::kLz4Blocks: return "LZ4 blocks";
        case BundleLayout::kUncompressed: return "uncompressed";
        case BundleLayout::kStreamedLzma: return "streamed LZMA";
        default: return "legacy LZMA";
    }
}

inline bool IsConvertedLayout(BundleLayout layout)
{
    return layout == BundleLayout::kStreamedLzma || layout == BundleLayout::kLegacyWeb;
}

class BundleLoadTest : public BundleTest
{
protected:
    void SetUp() override
    {
        // The download cache lives under the user data folder: a temporary one.
        m_DataHome.reset(new TemporaryDataHome());
        BundleTest::SetUp();
        GetAssetBundleManager();
    }
    void TearDown() override
    {
        DestroyPreloadManager();
        BundleTest::TearDown();
        m_DataHome.reset();
    }

    // "shapes" with cube.prefab (value 110) and other.asset (value 130).
    static std::vector<uint8_t> ShapesFile()
    {
        BundleDescription description;
        description.assetBundleName = "shapes";
        description.preloadTable = {11, 13};
        description.container = {{"assets/cube.prefab", 0, 1, 11}, {"assets/other.asset", 1, 1, 13}};
        return BundleFile(description, {{11, 110}, {13, 130}});
    }
    // The archive bytes of one serialized file as the node, in the layout.
    std::vector<uint8_t> ArchiveBytes(const std::string& node, const std::vector<uint8_t>& fileBytes, BundleLayout layout,
                                      uint32_t flags = kNodeSerializedFile)
    {
        if (layout == BundleLayout::kLegacyWeb)
            return MakeLegacyArchive({{node, std::string(fileBytes.begin(), fileBytes.end())}}, true);
        const TolvaStr source = m_Folder.Path((node + ".source").c_str());
        TempDirectory::WriteFile(source, TolvaStr(reinterpret_cast<const char*>(fileBytes.data()), fileBytes.size()));
        const TolvaStr archive = m_Folder.Path((node + ".archive").c_str());
        {
            ArchiveStorageCreator creator;
            creator.SetCompressorFactory(CreateFixtureCompressor);
            EXPECT_TRUE(creator.Initialize(archive, true, false));
            const bool begun = layout == BundleLayout::kStreamedLzma ? creator.BeginStreamedBlock(kCompressionLzma, 5)
                                                                     : creator.BeginBlock(layout == BundleLayout::kLz4Blocks ? kCompressionLz4 : 0, 1, 1024);
            EXPECT_TRUE(begun);
            EXPECT_TRUE(creator.AddFile(source, node.c_str(), flags));
            EXPECT_TRUE(creator.Finalize());
        }
        return ReadFixtureFile(archive.c_str());
    }
    // Writes the archive to "<name>" in the test folder; its path.
    std::string WriteBundle(const std::string& name, const std::vector<uint8_t>& archive)
    {
        const std::string path = m_Folder.Path(name.c_str()).c_str();
        EXPECT_TRUE(WriteFixtureFile(path, archive));
        return path;
    }
    // Runs the player loop's loading step until the operation is done (bounded).
    static bool Pump(AsyncOperation& operation)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!operation.IsDone())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            GetPreloadManager().UpdatePreloading();
            std::this_thread::yield();
        }
        return true;
    }
    static int ValueOf(Object* object)
    {
        PersistAsset* asset = dynamic_cast<PersistAsset*>(object);
        return asset != nullptr ? asset->m_Value : -1;
    }
    static bool LoadsItsAssets(AssetBundle* bundle)
    {
        return bundle != nullptr && ValueOf(bundle->LoadAsset("assets/cube.prefab", kAssetClassID)) == 110 &&
               ValueOf(bundle->LoadAsset("other", kAssetClassID)) == 130;
    }

    std::unique_ptr<TemporaryDataHome> m_DataHome;
};
}
