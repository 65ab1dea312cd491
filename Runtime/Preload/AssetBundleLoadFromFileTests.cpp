/*
 * Tests loading bundles from files, running most cases through both the synchronous and the
 * asynchronous entry point. The fixture's helper hides the difference: it drives an asynchronous
 * operation to its end and hands back code and message, while a synchronous load yields just a
 * bundle or null, so codes are compared in the asynchronous rounds alone. The tests share one
 * console log and one set of loaded bundles, so they clear the log before counting errors and
 * unload what they loaded before the same archive is used again.
 */
#include "Runtime/Preload/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/Preload/TestFixtures/BundleLoadTestSupport.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

namespace
{
using namespace BundleLoadTests;

// Covers both routes of a file load: archives opened in place and archives that must go through
// the converter first.
const BundleLayout kLayouts[] = {BundleLayout::kLz4Blocks, BundleLayout::kUncompressed, BundleLayout::kStreamedLzma,
                                 BundleLayout::kLegacyWeb};

class BundleFileLoad : public BundleLoadTest
{
protected:
    // LoadFromFile, or LoadFromFileAsync driven to its end; the operation's result and message.
    AssetBundle* Load(const std::string& path, uint32_t crc, bool async, int* result = nullptr, TolvaStr* message = nullptr)
    {
        if (!async)
        {
            AssetBundle* bundle = LoadFromFile(path.c_str(), crc);
            // The synchronous call keeps its operation to itself, so the code is reduced to 0 or
            // -1 and message stays as the caller left it.
            if (result != nullptr)
                *result = bundle != nullptr ? 0 : -1;
            return bundle;
        }
        AssetBundleLoadFromFileAsyncOperation* operation = LoadFromFileAsync(path.c_str(), crc);
        EXPECT_EQ("AssetBundleCreateAsyncOperation", operation->GetDebugName());
        EXPECT_TRUE(Pump(*operation));
        if (result != nullptr)
            *result = operation->GetResult();
        if (message != nullptr)
            *message = operation->GetErrorMessage();
        // Fetched while the creator's reference still holds the operation; after Release it may no
        // longer exist. The bundle itself outlives it.
        AssetBundle* bundle = operation->GetAssetBundle();
        operation->Release();
        return bundle;
    }
    static uint32_t CrcOf(const std::vector<uint8_t>& bytes)
    {
        // Runs over the plain serialized file, not the archive, because the expected CRC covers
        // the uncompressed data. One value therefore fits every layout of the same file.
        // CRC32Finish(0) supplies the start value of the running sum.
        return CRC32Finish(CRC32Update(CRC32Finish(0), bytes.data(), bytes.size()));
    }
};
}

// Follows a bundle from load to unload in eight rounds, four layouts times two entry points. Each
// round writes the same path and the same CAB folder again, so a round that left its bundle loaded
// would make the next one fail as already loaded.
TEST_F(BundleFileLoad, EveryLayoutLoadsSynchronouslyAndAsynchronously)
{
    const std::vector<uint8_t> file = ShapesFile();
    for (BundleLayout layout : kLayouts)
    {
        for (bool async : {false, true})
        {
            SCOPED_TRACE(std::string(LayoutName(layout)) + (async ? " async" : " sync"));
            const std::string path = WriteBundle("shapes.bundle", ArchiveBytes("CAB-shapes", file, layout));
            // Starts as a failure, so the 0 expected below must have been written by the load.
            int result = -1;
            AssetBundle* bundle = Load(path, 0, async, &result);
            ASSERT_NE(nullptr, bundle);
            EXPECT_EQ(0, result);
            EXPECT_TRUE(LoadsItsAssets(bundle));
            EXPECT_EQ(bundle, GetAssetBundleManager().FindBundleByName("shapes"));
            EXPECT_TRUE(m_Manager->WasOpenedExternally("archive:/CAB-shapes/CAB-shapes")) << "mounted under its CAB folder";
            // Copied, because the bundle that owns the string is gone when the folder is checked
            // after unloading.
            const TolvaStr dataFolder = bundle->m_DataFolder;
            // An archive opened in place needs no folder of its own, so an empty name is the
            // expected result there.
            EXPECT_EQ(IsConvertedLayout(layout), !dataFolder.empty());
            if (!dataFolder.empty())
            {
                // Named after the first node once the directory is known with the header (a legacy
                // archive keeps it inside its stream).
                const char* base = layout == BundleLayout::kLegacyWeb ? "mem:/TolvaAssetBundle" : "mem:/CAB-shapes";
                // Position 0 means the name begins with base; what follows it is left open.
                EXPECT_EQ(0u, dataFolder.find(base)) << dataFolder.c_str();
                EXPECT_TRUE(FileExists(dataFolder + "/__data"));
            }
            UnloadAssetBundle(*bundle, true);
            EXPECT_EQ(nullptr, GetAssetBundleManager().FindBundleByName("shapes"));
            EXPECT_FALSE(m_Manager->HasLoadedFile("archive:/CAB-shapes/CAB-shapes"));
            if (!dataFolder.empty())
            {
                EXPECT_FALSE(DirectoryExists(dataFolder)) << "the converted data goes with the bundle";
            }
        }
    }
}

// The right CRC must load and a wrong one must be refused, for an archive checked in place and for
// one checked after conversion. The refused load comes second, after the first bundle is unloaded,
// so the CRC is the only reason left for it to fail.
TEST_F(BundleFileLoad, TheCrcOfTheUncompressedDataIsCheckedWhenGiven)
{
    const std::vector<uint8_t> file = ShapesFile();
    const uint32_t right = CrcOf(file);
    for (BundleLayout layout : {BundleLayout::kLz4Blocks, BundleLayout::kStreamedLzma})
    {
        for (bool async : {false, true})
        {
            SCOPED_TRACE(std::string(LayoutName(layout)) + (async ? " async" : " sync"));
            const std::string path = WriteBundle("crc.bundle", ArchiveBytes("CAB-crc", file, layout));
            AssetBundle* bundle = Load(path, right, async);
            ASSERT_NE(nullptr, bundle);
            UnloadAssetBundle(*bundle, true);

            // Drops earlier output, so the single error counted below belongs to the refused load.
            s_Console.clear();
            int result = 0;
            TolvaStr message;
            // Flipping the lowest bit gives a value that is certain to differ from the right one.
            EXPECT_EQ(nullptr, Load(path, right ^ 1, async, &result, &message));
            const TolvaStr expected = Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                                             right ^ 1, right, path.c_str());
            EXPECT_EQ(1u, ErrorsContaining(expected.c_str()));
            if (async)
            {
                EXPECT_EQ(AssetBundleLoadFromAsyncOperation::kLoadInvalidCRC, result);
                EXPECT_EQ(expected, message);
            }
            // A refused bundle must not leave its serialized file open, or the next round could
            // not load the same CAB folder.
            EXPECT_FALSE(m_Manager->HasLoadedFile("archive:/CAB-crc/CAB-crc"));
        }
    }
}

// Table of broken inputs, each with the code and the message it must end with. Synchronous rounds
// can check the message through the console alone; asynchronous ones also read it from the
// operation.
TEST_F(BundleFileLoad, EveryFailureEndsWithACodeAndItsMessage)
{
    BundleDescription empty;
    // A valid serialized file that holds an ordinary asset but no bundle object, so it fails late,
    // at the compatibility check.
    std::vector<uint8_t> withoutBundleObject = SerializedFileWriter::Write(PersistenceTests::AssetFile({{11, 110}}));
    const std::string missing = m_Folder.Path("missing.bundle").c_str();
    const std::string notAnArchive = WriteBundle("text.bundle", std::vector<uint8_t>(100, 'x'));
    // The trailing 0 yields an archive in which no serialized file is found. The same content ends
    // differently by route: opened in place it has no serialized data, while the converter already
    // rejects it as not an AssetBundle.
    const std::string noSerializedFile = WriteBundle("plain.bundle", ArchiveBytes("CAB-plain", ShapesFile(), BundleLayout::kLz4Blocks, 0));
    const std::string noSerializedFileConverted =
        WriteBundle("plain-lzma.bundle", ArchiveBytes("CAB-plainz", ShapesFile(), BundleLayout::kStreamedLzma, 0));
    const std::string noBundleObject = WriteBundle("nobundle.bundle", ArchiveBytes("CAB-nobundle", withoutBundleObject, BundleLayout::kLz4Blocks));
    struct Case
    {
        std::string path;
        int code;
        const char* message;
    } cases[] = {
        {missing, AssetBundleLoadFromAsyncOperation::kLoadReadFailure, "Failed to read data for the AssetBundle '%s'."},
        {notAnArchive, AssetBundleLoadFromAsyncOperation::kLoadNotAnAssetBundle, "The '%s' file is not a valid AssetBundle."},
        {noSerializedFile, AssetBundleLoadFromAsyncOperation::kLoadNoSerializedData,
         "The AssetBundle '%s' can't be loaded because it doesn't have serialized data."},
        {noSerializedFileConverted, AssetBundleLoadFromAsyncOperation::kLoadNotAnAssetBundle, "The '%s' file is not a valid AssetBundle."},
        {noBundleObject, AssetBundleLoadFromAsyncOperation::kLoadIncompatible,
         "The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the Tolva runtime. "
         "Rebuild the AssetBundle to fix this error."},
    };
    for (const Case& test : cases)
    {
        for (bool async : {false, true})
        {
            SCOPED_TRACE(test.path + (async ? " async" : " sync"));
            s_Console.clear();
            int result = 0;
            TolvaStr message;
            EXPECT_EQ(nullptr, Load(test.path, 0, async, &result, &message));
            const TolvaStr expected = Format(test.message, test.path.c_str());
            // Exactly one, because a later step that fails again must not log over the first
            // failure.
            EXPECT_EQ(1u, ErrorsContaining(expected.c_str())) << "logged once";
            if (async)
            {
                EXPECT_EQ(test.code, result);
                EXPECT_EQ(expected, message);
            }
        }
    }
    // Checked once after all ten loads, so a mount left behind by any of them shows up here.
    EXPECT_FALSE(GetAssetBundleFileSystem().IsMounted()) << "nothing stays mounted";
}

// The same kind of archive is refused as incompatible in the failure table; with the checks off it
// must give an empty bundle instead.
TEST_F(BundleFileLoad, ABundleWithoutItsObjectLoadsEmptyWhenChecksAreOff)
{
    std::vector<uint8_t> withoutBundleObject = SerializedFileWriter::Write(PersistenceTests::AssetFile({{11, 110}}));
    const std::string path = WriteBundle("nobundle.bundle", ArchiveBytes("CAB-nobundle", withoutBundleObject, BundleLayout::kLz4Blocks));
    // Built by hand because LoadFromFile offers no way to switch the checks off. That has to
    // happen before IntegrateNow, which is where they are made.
    AssetBundleLoadFromFileAsyncOperation* operation = TOLVA_NEW(AssetBundleLoadFromFileAsyncOperation, kMemDefault)(path.c_str(), 0);
    operation->DisableCompatibilityChecks();
    ASSERT_EQ(AssetBundleLoadFromAsyncOperation::kOpenReady, operation->OpenFile());
    AssetBundle* bundle = operation->IntegrateNow();
    ASSERT_NE(nullptr, bundle);
    // Zero here and an empty container show that the bundle was made up by the load rather than
    // read from the file.
    EXPECT_EQ(0u, bundle->m_RuntimeCompatibility);
    EXPECT_TRUE(bundle->m_Container.empty());
    EXPECT_EQ(0, operation->GetResult());
    operation->Release();
    UnloadAssetBundle(*bundle, true);
}

// A refused load cleans up after itself, and both archives use the same CAB folder. The test makes
// sure that this cleanup does not take away the mount or the files of the bundle loaded first.
TEST_F(BundleFileLoad, TheSameBundleTwiceIsRefusedAndTheFirstStays)
{
    const std::string path = WriteBundle("shapes.bundle", ArchiveBytes("CAB-shapes", ShapesFile(), BundleLayout::kLz4Blocks));
    AssetBundle* first = Load(path, 0, false);
    ASSERT_NE(nullptr, first);
    for (bool async : {false, true})
    {
        s_Console.clear();
        int result = 0;
        EXPECT_EQ(nullptr, Load(path, 0, async, &result));
        EXPECT_EQ(1u, ErrorsContaining(Format("The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is "
                                              "already loaded.", path.c_str()).c_str()));
        if (async)
        {
            EXPECT_EQ(AssetBundleLoadFromAsyncOperation::kLoadAlreadyLoaded, result);
        }
    }
    // Loading assets proves that the first archive can still be read, which a lookup by name alone
    // would not show.
    EXPECT_TRUE(LoadsItsAssets(first)) << "the first bundle is untouched";
    EXPECT_EQ(first, GetAssetBundleManager().FindBundleByName("shapes"));
    UnloadAssetBundle(*first, true);
}

// Sets results directly, with no file behind them. The second SetResult must return the code
// already held, and neither replace the message nor log its own.
TEST_F(BundleFileLoad, OnlyTheFirstFailureIsKept)
{
    AssetBundleLoadFromFileAsyncOperation* operation = TOLVA_NEW(AssetBundleLoadFromFileAsyncOperation, kMemDefault)("x.bundle", 0);
    EXPECT_EQ(AssetBundleLoadFromAsyncOperation::kLoadInvalidCRC, operation->SetResult(AssetBundleLoadFromAsyncOperation::kLoadInvalidCRC));
    EXPECT_EQ(AssetBundleLoadFromAsyncOperation::kLoadInvalidCRC, operation->SetResult(AssetBundleLoadFromAsyncOperation::kLoadReadFailure));
    EXPECT_EQ("AssetBundle 'x.bundle' has invalid crc!", operation->GetErrorMessage());
    EXPECT_EQ(1u, ErrorsContaining("invalid crc"));
    EXPECT_EQ(0u, ErrorsContaining("Failed to read"));
    // Integrating a failed operation gives no bundle but still drops the background reference, so
    // one Release is enough afterwards.
    EXPECT_FALSE(operation->IntegrateNow());
    operation->Release();

    AssetBundleLoadFromFileAsyncOperation* cancelled = TOLVA_NEW(AssetBundleLoadFromFileAsyncOperation, kMemDefault)("y.bundle", 0);
    cancelled->SetResult(AssetBundleLoadFromAsyncOperation::kLoadCancelled);
    EXPECT_EQ("Cancelled loading AssetBundle 'y.bundle'.", cancelled->GetErrorMessage());
    EXPECT_EQ(0u, ErrorsContaining("Cancelled")) << "a cancellation is not logged";
    // No job and no integration ran for this operation, so both starting references are dropped
    // here by hand.
    cancelled->Release();
    cancelled->Release();
}
