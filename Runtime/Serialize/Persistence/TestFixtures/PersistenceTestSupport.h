#pragma once

// The persistent manager's tests' world: a stored test class with a value and a reference, files
// of such objects written by the fixture writer into a temporary data folder, and a fresh
// PathNamePersistentManager per test. Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/VirtualFileSystem/TestFixtures/TempDirectory.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace PersistenceTests
{
enum : int16_t { kAssetClassID = 200, kAbstractAssetClassID = 201, kImageAssetClassID = 202, kUnknownClassID = 250 };

// What happened to assets, in order: "awake <value>", "threaded <value>".
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}
inline std::mutex& EventsMutex()
{
    static std::mutex mutex;
    return mutex;
}
inline void Record(const std::string& event)
{
    std::lock_guard<std::mutex> lock(EventsMutex());
    Events().push_back(event);
}
inline std::vector<std::string> TakeEvents()
{
    std::lock_guard<std::mutex> lock(EventsMutex());
    std::vector<std::string> events;
    events.swap(Events());
    return events;
}

// A stored object: m_Value and a reference m_Other. Tests hook its two awake calls.
class PersistAsset : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(PersistAsset, EditorExtension, kAssetClassID, kObjectClassNoFlags)
    PersistAsset(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    void VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override         { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override          { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override      { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer) override  { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer) override  { transfer.Transfer(*this, "Base"); }

    int32_t m_Value = 0;
    PPtr<Object> m_Other;

    inline static std::function<void(PersistAsset&)> s_OnAwake;
    inline static std::function<void(PersistAsset&)> s_OnAwakeThreaded;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Other, "m_Other");
    }
    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        Record("awake " + std::to_string(m_Value) + " mode " + std::to_string(int(mode)));
        if (s_OnAwake)
            s_OnAwake(*this);
    }
    void AwakeFromLoadThreaded() override
    {
        Record("threaded " + std::to_string(m_Value));
        if (s_OnAwakeThreaded)
            s_OnAwakeThreaded(*this);
    }

protected:
    ~PersistAsset() override {}
};

class AbstractAsset : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(AbstractAsset, EditorExtension, kAbstractAssetClassID, kObjectClassAbstract)
    AbstractAsset(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

protected:
    ~AbstractAsset() override {}
};

// A stored object whose eight bytes of data live in its file's ".resS" companion image.
class ImageAsset : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(ImageAsset, EditorExtension, kImageAssetClassID, kObjectClassNoFlags)
    ImageAsset(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    void VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override         { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override          { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override      { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer) override  { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer) override  { transfer.Transfer(*this, "Base"); }

    StreamingInfo m_StreamData;
    char m_Data[8] = {};

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.TransferResourceImage(kGPUResourceImage, "m_StreamData", m_StreamData, m_Data, uint32_t(sizeof(m_Data)));
    }

protected:
    ~ImageAsset() override {}
};

inline void AddPersistenceTestClasses()
{
    AddCoreClassRegistration(PersistAsset::RegisterClassCallbacks);
    AddCoreClassRegistration(AbstractAsset::RegisterClassCallbacks);
    AddCoreClassRegistration(ImageAsset::RegisterClassCallbacks);
}

// Every process of the persistence tests starts from this world: memory, the start-up registry,
// and the engine's classes with the test classes.
class PersistenceEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        InitializeMemory();
        ExecuteInitializations();
        AddPersistenceTestClasses();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
    }
};
inline testing::Environment* const gPersistenceEnvironment = testing::AddGlobalTestEnvironment(new PersistenceEnvironment);

// One stored object of a fixture file.
struct StoredAsset
{
    int64_t localIdentifier;
    int32_t value;
    int32_t referenceFileIndex = 0;    // 0: this file; i: the i-th external
    int64_t referenceIdentifier = 0;   // 0: null
    int16_t classID = kAssetClassID;
};

inline std::vector<uint8_t> AssetData(const StoredAsset& asset)
{
    std::vector<uint8_t> data(16, 0);
    std::memcpy(&data[0], &asset.value, 4);
    std::memcpy(&data[4], &asset.referenceFileIndex, 4);
    std::memcpy(&data[8], &asset.referenceIdentifier, 8);
    return data;
}

inline SerializedFileWriter::File AssetFile(const std::vector<StoredAsset>& assets, const std::vector<std::string>& externals = {})
{
    SerializedFileWriter::File file;
    file.storeTypeTrees = false;
    std::vector<int16_t> classes;
    for (const StoredAsset& asset : assets)
    {
        SerializedFileWriter::Object object;
        object.localIdentifierInFile = asset.localIdentifier;
        object.typeID = asset.classID;
        object.classID = asset.classID;
        object.data = AssetData(asset);
        file.objects.push_back(object);
        if (std::find(classes.begin(), classes.end(), asset.classID) == classes.end())
            classes.push_back(asset.classID);
    }
    for (int16_t classID : classes)
    {
        SerializedFileWriter::Type type;
        type.typeID = classID;
        file.types.push_back(type);
    }
    for (const std::string& path : externals)
    {
        SerializedFileWriter::External external;
        external.path = path;
        file.externals.push_back(external);
    }
    return file;
}

class PersistenceTest : public LogCapture
{
protected:
    TempDirectory m_Folder;
    PathNamePersistentManager* m_Manager = nullptr;

    void SetUp() override
    {
        LogCapture::SetUp();
        TakeEvents();
        CreateAsyncReadManager();
        m_Manager = new PathNamePersistentManager(m_Folder.Root());
    }
    void TearDown() override
    {
        PersistAsset::s_OnAwake = nullptr;
        PersistAsset::s_OnAwakeThreaded = nullptr;
        dynamic_array<Object*> assets(kMemTempAlloc);
        Object::FindObjectsOfType(kAssetClassID, assets);
        for (Object* asset : assets)
            DestroySingleObject(asset);
        delete m_Manager;
        DestroyAsyncReadManager();
        LogCapture::TearDown();
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        TempDirectory::WriteFile(m_Folder.Path(name.c_str()), TolvaStr(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void WriteAssets(const std::string& name, const std::vector<StoredAsset>& assets, const std::vector<std::string>& externals = {})
    {
        WriteBytes(name, SerializedFileWriter::Write(AssetFile(assets, externals)));
    }
    int IDOf(const std::string& path, int64_t localIdentifier)
    {
        return m_Manager->GetInstanceIDFromPathAndFileID(path.c_str(), localIdentifier);
    }
    static PersistAsset* Asset(int instanceID)
    {
        return dynamic_cast<PersistAsset*>(Object::IDToPointer(instanceID));
    }
    size_t ErrorsContaining(const char* text) const
    {
        size_t count = 0;
        for (const Line& line : s_Console)
            if (line.text.find(text) != TolvaStr::npos)
                ++count;
        return count;
    }
};
}
