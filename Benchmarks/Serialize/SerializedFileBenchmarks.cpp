#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Opening a 10,000-object serialized file and reading every object through the streamed reader,
// against copying the same object bytes with memcpy.
namespace
{
const int kObjectCount = 10000;

struct BenchObject
{
    int32_t m_Values[8] = {};
    float   m_Scale = 0;

    static const char* GetTypeString()          { return "BenchObject"; }
    static const char* ClassIDToString(int)     { return "BenchObject"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        for (int32_t& v : m_Values)
            transfer.Transfer(v, "v");
        transfer.Transfer(m_Scale, "m_Scale");
    }
    template<class TransferFunction>
    void VirtualRedirectTransfer(TransferFunction& transfer) { transfer.Transfer(*this, "Base"); }
    void Reset() {}
    void SetIsPersistent(bool) {}
    MemLabelId GetMemoryLabel() const           { return kMemBaseObject; }
    int  GetHideFlags() const                   { return 0; }
    void SetHideFlagsObjectOnly(int) {}
};

std::vector<uint32_t> g_ObjectOffsets;   // each object's first byte in the stored file

const dynamic_array<uint8_t>& StoredFile()
{
    static dynamic_array<uint8_t> bytes = [] {
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        for (int i = 0; i < kObjectCount; ++i)
        {
            SerializedFileWriter::Object object;
            object.localIdentifierInFile = i + 1;
            object.typeID = 23;
            object.classID = 23;
            object.data.assign(36, uint8_t(i));
            file.objects.push_back(object);
        }
        SerializedFileWriter::Type type;
        type.typeID = 23;
        file.types.push_back(type);
        SerializedFileWriter::Layout layout;
        const std::vector<uint8_t> written = SerializedFileWriter::Write(file, &layout);
        g_ObjectOffsets = layout.objectDataOffsets;
        dynamic_array<uint8_t> out;
        for (uint8_t b : written)
            out.push_back(b);
        return out;
    }();
    return bytes;
}

void BM_SerializedFileOpenAndReadAll(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = StoredFile();
    for (auto _ : state)
    {
        SerializedFile* file = new SerializedFile();
        if (file->OpenForReading(std::unique_ptr<CacheReaderBase>(new ByteArrayCacheReader(bytes)), 0, 0, -1) != 0)
            state.SkipWithError("open failed");
        BenchObject object;
        const TypeTree* tree = nullptr;
        bool safe = false;
        for (int i = 1; i <= kObjectCount; ++i)
            file->ReadObject(i, 0, true, &tree, &safe, object);
        benchmark::DoNotOptimize(object.m_Values[0]);
        file->Release();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SerializedFileOpenAndReadAll)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheSameObjects(benchmark::State& state)
{
    const dynamic_array<uint8_t>& bytes = StoredFile();
    std::vector<uint8_t> destination(36);
    for (auto _ : state)
    {
        // One copy per object, as a reader that copies each object's bytes out must at least do.
        for (int i = 0; i < kObjectCount; ++i)
        {
            std::memcpy(destination.data(), bytes.data() + g_ObjectOffsets[size_t(i)], 36);
            benchmark::DoNotOptimize(destination.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MemcpyOfTheSameObjects)->Unit(benchmark::kMicrosecond);
}
