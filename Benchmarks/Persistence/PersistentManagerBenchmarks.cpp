#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Loading a whole 10,000-object serialized file through the persistent manager, from opening the
// file to every object registered and awoken, against the nearest thing a user could do without
// the manager: open the same file with the serialized-file reader and, for each object, produce
// it, read it straight through, register it and awake it (no identifier mapping, no activation
// queue, no references resolved).
namespace
{
const int kObjectCount = 10000;

class BenchAsset : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(BenchAsset, EditorExtension, 200, kObjectClassNoFlags)
    BenchAsset(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    int32_t m_Values[6] = {};
    PPtr<Object> m_Other;
    int m_Awoken = 0;

    void VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) override { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override         { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override          { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override      { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer) override  { transfer.Transfer(*this, "Base"); }
    void VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer) override  { transfer.Transfer(*this, "Base"); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        for (int32_t& value : m_Values)
            transfer.Transfer(value, "v");
        transfer.Transfer(m_Other, "m_Other");
    }
    void AwakeFromLoad(AwakeFromLoadMode) override { ++m_Awoken; }

protected:
    ~BenchAsset() override {}
};

// Each object: six values and a reference to the next object of the file.
std::vector<uint8_t> ObjectData(int index)
{
    std::vector<uint8_t> data(36, 0);
    for (int v = 0; v < 6; ++v)
    {
        const int32_t value = index * 6 + v;
        std::memcpy(&data[size_t(v) * 4], &value, 4);
    }
    const int64_t next = index % kObjectCount + 1;
    std::memcpy(&data[28], &next, 8);
    return data;
}

// The data folder with "level0", made once with the world the objects need.
const std::string& DataFolder()
{
    static std::string folder = [] {
        InitializeMemory();
        ExecuteInitializations();
        AddCoreClassRegistration(BenchAsset::RegisterClassCallbacks);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        CreateAsyncReadManager();
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        SerializedFileWriter::Type type;
        type.typeID = 200;
        file.types.push_back(type);
        for (int i = 0; i < kObjectCount; ++i)
        {
            SerializedFileWriter::Object object;
            object.localIdentifierInFile = i + 1;
            object.typeID = 200;
            object.classID = 200;
            object.data = ObjectData(i + 1);
            file.objects.push_back(object);
        }
        const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
        char pattern[] = "/tmp/tolva_persist_bench_XXXXXX";
        std::string made = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::ofstream out(made + "/level0", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return made;
    }();
    return folder;
}

void DestroyAssets()
{
    dynamic_array<Object*> assets(kMemTempAlloc);
    Object::FindObjectsOfType(200, assets);
    for (Object* asset : assets)
        DestroySingleObject(asset);
}

void BM_PersistentManagerLoadFileCompletely(benchmark::State& state)
{
    const std::string& folder = DataFolder();
    PathNamePersistentManager* manager = new PathNamePersistentManager(folder.c_str());
    for (auto _ : state)
    {
        if (manager->LoadFileCompletely("level0") != 0)
            state.SkipWithError("open failed");
        state.PauseTiming();
        if (Object::GetLoadedObjectCount() < kObjectCount)
            state.SkipWithError("objects missing");
        manager->UnloadStream("level0");
        manager->ForgetFileMappings("level0");
        DestroyAssets();
        state.ResumeTiming();
    }
    delete manager;
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_PersistentManagerLoadFileCompletely)->Unit(benchmark::kMillisecond);

void BM_SerializedFileReaderStraightThrough(benchmark::State& state)
{
    const TolvaStr path = (DataFolder() + "/level0").c_str();
    for (auto _ : state)
    {
        SerializedFile* file = new SerializedFile();
        if (file->OpenForReading(path, FileCacherRead::kSerializedFileBlockSize, 0, 0, -1) != SerializedFile::kOpened)
            state.SkipWithError("open failed");
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            Object* object = Object::Produce(entry.classID, 0, kMemBaseObject, kObjectCreateDefault);
            const TypeTree* tree = nullptr;
            bool safe = false;
            file->ReadObject(entry.localIdentifierInFile, 1, false, &tree, &safe, *object);
            object->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        }
        file->Release();
        state.PauseTiming();
        DestroyAssets();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_SerializedFileReaderStraightThrough)->Unit(benchmark::kMillisecond);
}
