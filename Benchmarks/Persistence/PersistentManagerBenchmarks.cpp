#include "Benchmarks/Common/Against.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <unordered_map>

// Loading a whole serialized file of 1,000, 10,000 or 100,000 objects through the persistent
// manager, from opening the file to every object registered and awoken, against two alternatives:
// the serialized-file reader alone (for each object: produce it, read it straight through,
// register it and awake it; no identifier mapping, no activation queue, no references resolved),
// and a cereal binary archive of the same values read into new'd objects with a map from stored
// identifier to object through which each object's reference is resolved, from memory and from its
// file read whole first. Per-object costs come from the items-per-second counter.
namespace
{
const int kSizes[] = {1000, 10000, 100000};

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
std::vector<uint8_t> ObjectData(int index, int objectCount)
{
    std::vector<uint8_t> data(36, 0);
    for (int v = 0; v < 6; ++v)
    {
        const int32_t value = index * 6 + v;
        std::memcpy(&data[size_t(v) * 4], &value, 4);
    }
    const int64_t next = index % objectCount + 1;
    std::memcpy(&data[28], &next, 8);
    return data;
}

void StartPersistenceWorld()
{
    static const bool started = [] {
        InitializeMemory();
        ExecuteInitializations();
        AddCoreClassRegistration(BenchAsset::RegisterClassCallbacks);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        CreateAsyncReadManager();
        return true;
    }();
    (void)started;
}

// The data folders this run made, with what was written into them, taken away when it ends.
struct MadeFolders
{
    std::map<int, std::string> byCount;
    std::set<std::string> made;
    ~MadeFolders()
    {
        for (const std::string& folder : made)
        {
            std::remove((folder + "/level0").c_str());
            std::remove((folder + "/level0.cereal").c_str());
            rmdir(folder.c_str());
        }
    }
};

// A data folder with "level0" holding objectCount objects, made once per size.
const std::string& DataFolder(int objectCount)
{
    static MadeFolders folders;
    std::string& folder = folders.byCount[objectCount];
    if (folder.empty())
    {
        StartPersistenceWorld();
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        SerializedFileWriter::Type type;
        type.typeID = 200;
        file.types.push_back(type);
        for (int i = 0; i < objectCount; ++i)
        {
            SerializedFileWriter::Object object;
            object.localIdentifierInFile = i + 1;
            object.typeID = 200;
            object.classID = 200;
            object.data = ObjectData(i + 1, objectCount);
            file.objects.push_back(object);
        }
        const std::vector<uint8_t> bytes = SerializedFileWriter::Write(file);
        char pattern[] = "/tmp/tolva_persist_bench_XXXXXX";
        folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        if (folder != "/tmp")
            folders.made.insert(folder);
        std::ofstream out(folder + "/level0", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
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
    TolvaBench::MeasureAgainst(state, "BM_CerealIntoNewObjectsWithIdMap");
    const int objectCount = int(state.range(0));
    const std::string& folder = DataFolder(objectCount);
    PathNamePersistentManager* manager = new PathNamePersistentManager(folder.c_str());
    for (auto _ : state)
    {
        if (manager->LoadFileCompletely("level0") != 0)
            state.SkipWithError("open failed");
        state.PauseTiming();
        if (Object::GetLoadedObjectCount() < objectCount)
            state.SkipWithError("objects missing");
        manager->UnloadStream("level0");
        manager->ForgetFileMappings("level0");
        DestroyAssets();
        state.ResumeTiming();
    }
    delete manager;
    state.SetItemsProcessed(state.iterations() * objectCount);
}
BENCHMARK(BM_PersistentManagerLoadFileCompletely)->Unit(benchmark::kMillisecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// For each object of the opened file: produce it, read it straight through and awake it.
void ReadStraightThrough(SerializedFile& file)
{
    for (const SerializedObjectEntry& entry : file.GetObjects())
    {
        Object* object = Object::Produce(entry.classID, 0, kMemBaseObject, kObjectCreateDefault);
        const TypeTree* tree = nullptr;
        bool safe = false;
        file.ReadObject(entry.localIdentifierInFile, 1, false, &tree, &safe, *object);
        object->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
    }
}

// Opens a file with open(file) per iteration, then reads it straight through.
template<class Open>
void MeasureStraightThrough(benchmark::State& state, Open open)
{
    const int objectCount = int(state.range(0));
    for (auto _ : state)
    {
        SerializedFile* file = new SerializedFile();
        if (open(*file) != SerializedFile::kOpened)
            state.SkipWithError("open failed");
        ReadStraightThrough(*file);
        file->Release();
        state.PauseTiming();
        DestroyAssets();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objectCount);
}

void BM_SerializedFileReaderStraightThrough(benchmark::State& state)
{
    TolvaBench::MeasureAgainst(state, "BM_CerealIntoNewObjectsWithIdMap");
    const TolvaStr path = (DataFolder(int(state.range(0))) + "/level0").c_str();
    MeasureStraightThrough(state, [&path](SerializedFile& file) {
        return file.OpenForReading(path, FileCacherRead::kSerializedFileBlockSize, 0, 0, -1);
    });
}
BENCHMARK(BM_SerializedFileReaderStraightThrough)->Unit(benchmark::kMillisecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// The same, with the objects' data announced as a bulk load does: it comes from the file in runs
// of blocks, one read each, instead of one read per block.
void BM_SerializedFileReaderInFileOrder(benchmark::State& state)
{
    const TolvaStr path = (DataFolder(int(state.range(0))) + "/level0").c_str();
    MeasureStraightThrough(state, [&path](SerializedFile& file) {
        const int result = file.OpenForReading(path, FileCacherRead::kSerializedFileBlockSize, 0, 0, -1);
        file.BeginReadingObjectsInOrder();
        return result;
    });
}
BENCHMARK(BM_SerializedFileReaderInFileOrder)->Unit(benchmark::kMillisecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// The same reader over the file's bytes already in memory (the memory source's 256-byte blocks):
// what the reads of the file's 7168-byte blocks through the asynchronous read thread add.
void BM_SerializedFileReaderFromMemory(benchmark::State& state)
{
    std::ifstream in(DataFolder(int(state.range(0))) + "/level0", std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(reinterpret_cast<const uint8_t*>(stored.data()), reinterpret_cast<const uint8_t*>(stored.data()) + stored.size());
    MeasureStraightThrough(state, [&bytes](SerializedFile& file) {
        return file.OpenForReading(std::unique_ptr<CacheReaderBase>(new ByteArrayCacheReader(bytes)), 0, 0, -1);
    });
}
BENCHMARK(BM_SerializedFileReaderFromMemory)->Unit(benchmark::kMillisecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// The same objects as plain C++: an identifier, the six values and the reference, stored by
// identifier and resolved to a pointer after the whole archive is read.
struct CerealAsset
{
    int64_t m_Identifier = 0;
    int32_t m_Values[6] = {};
    int64_t m_OtherIdentifier = 0;
    CerealAsset* m_Other = nullptr;
    int m_Awoken = 0;

    template<class Archive>
    void serialize(Archive& archive)
    {
        archive(m_Identifier);
        for (int32_t& value : m_Values)
            archive(value);
        archive(m_OtherIdentifier);
    }
};

// The cereal binary archive of objectCount objects: the count, then each object.
const std::string& CerealBytes(int objectCount)
{
    static std::map<int, std::string> archives;
    std::string& bytes = archives[objectCount];
    if (bytes.empty())
    {
        std::ostringstream out;
        {
            cereal::BinaryOutputArchive archive(out);
            archive(int32_t(objectCount));
            for (int i = 0; i < objectCount; ++i)
            {
                CerealAsset asset;
                asset.m_Identifier = i + 1;
                for (int v = 0; v < 6; ++v)
                    asset.m_Values[v] = (i + 1) * 6 + v;
                asset.m_OtherIdentifier = (i + 1) % objectCount + 1;
                archive(asset);
            }
        }
        bytes = out.str();
    }
    return bytes;
}

// Reads from the archive's bytes in place, as the serialized-file reader reads its cached blocks.
class CerealMemoryBuffer : public std::streambuf
{
public:
    explicit CerealMemoryBuffer(const std::string& bytes)
    {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

// Reads the objects of one cereal archive's bytes into new'd objects and resolves their references
// through the identifier map; the objects made are handed back in made.
void ReadCerealObjects(const std::string& bytes, std::vector<CerealAsset*>& made)
{
    CerealMemoryBuffer buffer(bytes);
    std::istream in(&buffer);
    cereal::BinaryInputArchive archive(in);
    int32_t count = 0;
    archive(count);
    std::unordered_map<int64_t, CerealAsset*> byIdentifier;
    for (int32_t i = 0; i < count; ++i)
    {
        CerealAsset* asset = new CerealAsset();
        archive(*asset);
        byIdentifier.emplace(asset->m_Identifier, asset);
        made.push_back(asset);
    }
    for (CerealAsset* asset : made)
    {
        std::unordered_map<int64_t, CerealAsset*>::const_iterator other = byIdentifier.find(asset->m_OtherIdentifier);
        asset->m_Other = other != byIdentifier.end() ? other->second : nullptr;
        ++asset->m_Awoken;
    }
}

// Loads per iteration through load(made), then checks and deletes the objects untimed.
template<class Load>
void MeasureCereal(benchmark::State& state, Load load)
{
    const int objectCount = int(state.range(0));
    std::vector<CerealAsset*> made;
    made.reserve(size_t(objectCount));
    for (auto _ : state)
    {
        load(made);
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        if (made.size() != size_t(objectCount) || made.back()->m_Other != made.front())
            state.SkipWithError("objects missing");
        for (CerealAsset* asset : made)
            delete asset;
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * objectCount);
}

void BM_CerealIntoNewObjectsWithIdMap(benchmark::State& state)
{
    const std::string& bytes = CerealBytes(int(state.range(0)));
    MeasureCereal(state, [&bytes](std::vector<CerealAsset*>& made) { ReadCerealObjects(bytes, made); });
}
BENCHMARK(BM_CerealIntoNewObjectsWithIdMap)->Unit(benchmark::kMillisecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

// The same archive read from its file first, whole, as a game loading it would: what opening and
// reading the file add, which the persistent manager's load pays too.
void BM_CerealFromItsFileIntoNewObjectsWithIdMap(benchmark::State& state)
{
    const int objectCount = int(state.range(0));
    const std::string path = DataFolder(objectCount) + "/level0.cereal";
    {
        const std::string& bytes = CerealBytes(objectCount);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    MeasureCereal(state, [&path](std::vector<CerealAsset*>& made) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::string bytes(size_t(in.tellg()), '\0');
        in.seekg(0);
        in.read(&bytes[0], std::streamsize(bytes.size()));
        ReadCerealObjects(bytes, made);
    });
}
BENCHMARK(BM_CerealFromItsFileIntoNewObjectsWithIdMap)->Unit(benchmark::kMillisecond)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);
}
