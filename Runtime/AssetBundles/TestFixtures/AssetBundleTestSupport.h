#pragma once

// The asset-bundle tests' world: the persistence tests' stored class and data folder, the bundle
// classes registered, and bundles written as real archives (one serialized file holding an
// AssetBundle object and assets) with the archive and serialized-file writers. Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/Persistence/TestFixtures/PersistenceTestSupport.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/AssetBundleFileSystem/AssetBundleFileSystem.h"

namespace AssetBundleTests
{
class BundleEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        InitializeMemory();
        PersistenceTests::AddPersistenceTestClasses();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
    }
};
inline testing::Environment* const gBundleEnvironment = testing::AddGlobalTestEnvironment(new BundleEnvironment);

// Little-endian streamed bytes, as the native streamed reader takes them.
class Bytes
{
public:
    Bytes& Int(int32_t value)   { Append(&value, 4); return *this; }
    Bytes& Long(int64_t value)  { Append(&value, 8); return *this; }
    Bytes& Bool(bool value)     { m_Data.push_back(value ? 1 : 0); return *this; }
    Bytes& Ref(int32_t fileID, int64_t pathID) { return Int(fileID).Long(pathID); }
    Bytes& Str(const std::string& text)
    {
        Int(int32_t(text.size()));
        Append(text.data(), text.size());
        return Align();
    }
    Bytes& Align()              { while (m_Data.size() % 4 != 0) m_Data.push_back(0); return *this; }
    const std::vector<uint8_t>& Data() const { return m_Data; }

private:
    void Append(const void* bytes, size_t count)
    {
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        m_Data.insert(m_Data.end(), p, p + count);
    }
    std::vector<uint8_t> m_Data;
};

// One container entry: key, preload slice, the asset's local identifier.
struct ContainerEntry
{
    std::string key;
    int32_t preloadIndex;
    int32_t preloadSize;
    int64_t asset;
};

struct BundleDescription
{
    std::string name = "bundle";
    std::vector<int64_t> preloadTable;          // local identifiers in this file
    std::vector<ContainerEntry> container;      // written in the order given (sorted by the test)
    ContainerEntry mainAsset = {"", 0, 0, 0};
    uint32_t runtimeCompatibility = 1;
    std::string assetBundleName;
    std::vector<std::string> dependencies;
    bool streamedScenes = false;
};

inline std::vector<uint8_t> AssetBundleData(const BundleDescription& bundle)
{
    Bytes bytes;
    bytes.Str(bundle.name).Int(int32_t(bundle.preloadTable.size()));
    for (int64_t id : bundle.preloadTable)
        bytes.Ref(0, id);
    bytes.Int(int32_t(bundle.container.size()));
    for (const ContainerEntry& entry : bundle.container)
        bytes.Str(entry.key).Int(entry.preloadIndex).Int(entry.preloadSize).Ref(0, entry.asset);
    bytes.Int(bundle.mainAsset.preloadIndex).Int(bundle.mainAsset.preloadSize).Ref(0, bundle.mainAsset.asset);
    bytes.Int(int32_t(bundle.runtimeCompatibility)).Str(bundle.assetBundleName).Int(int32_t(bundle.dependencies.size()));
    for (const std::string& dependency : bundle.dependencies)
        bytes.Str(dependency);
    bytes.Bool(bundle.streamedScenes).Align();
    return bytes.Data();
}

// A serialized file: the AssetBundle at local ID 1, then the assets.
inline std::vector<uint8_t> BundleFile(const BundleDescription& bundle, const std::vector<PersistenceTests::StoredAsset>& assets)
{
    SerializedFileWriter::File file = PersistenceTests::AssetFile(assets);
    SerializedFileWriter::Object object;
    object.localIdentifierInFile = 1;
    object.typeID = AssetBundle::GetClassIDStatic();
    object.classID = int16_t(AssetBundle::GetClassIDStatic());
    object.data = AssetBundleData(bundle);
    file.objects.insert(file.objects.begin(), object);
    SerializedFileWriter::Type type;
    type.typeID = AssetBundle::GetClassIDStatic();
    file.types.insert(file.types.begin(), type);
    return SerializedFileWriter::Write(file);
}

class BundleTest : public PersistenceTests::PersistenceTest
{
protected:
    // Writes the archive "<node>.bundle" holding the file as node, opens and mounts it the way
    // the loading operation does, and returns the reader (released by UnloadAssetBundle).
    ArchiveStorageReader* MountBundle(const std::string& node, const std::vector<uint8_t>& fileBytes)
    {
        const TolvaStr source = m_Folder.Path((node + ".source").c_str());
        TempDirectory::WriteFile(source, TolvaStr(reinterpret_cast<const char*>(fileBytes.data()), fileBytes.size()));
        const TolvaStr archivePath = m_Folder.Path((node + ".bundle").c_str());
        {
            ArchiveStorageCreator creator;
            EXPECT_TRUE(creator.Initialize(archivePath, true, false));
            EXPECT_TRUE(creator.BeginBlock(0, 0, 1 << 16));
            EXPECT_TRUE(creator.AddFile(source, node.c_str(), kNodeSerializedFile));
            EXPECT_TRUE(creator.Finalize());
        }
        ArchiveStorageReader* reader = TOLVA_NEW(ArchiveStorageReader, kMemFile)();
        EXPECT_EQ(kArchiveInitializeOk, reader->Initialize(archivePath.c_str()));
        reader->SetMountPrefix(GetArchiveFolderName(node.c_str()));
        EXPECT_TRUE(GetAssetBundleFileSystem().MountArchive(reader));
        return reader;
    }
    // Mounts the bundle, loads its AssetBundle object and registers it.
    AssetBundle* LoadBundle(const std::string& node, const BundleDescription& description,
                            const std::vector<PersistenceTests::StoredAsset>& assets)
    {
        ArchiveStorageReader* reader = MountBundle(node, BundleFile(description, assets));
        const TolvaStr path = GetArchiveMountPath(node.c_str()) + node.c_str();
        AssetBundle* bundle = dynamic_cast<AssetBundle*>(ReadObjectFromPersistentManager(IDOf(path.c_str(), 1)));
        EXPECT_NE(nullptr, bundle);
        if (bundle == nullptr)
            return nullptr;
        bundle->m_ArchiveStorage = reader;
        GetAssetBundleManager().RegisterAssetBundle(*bundle);
        return bundle;
    }
    std::string FilePath(const std::string& node) const { return (GetArchiveMountPath(node.c_str()) + node.c_str()).c_str(); }
};
}
