/*
 * Times three ways of getting 10,000 objects of 36 bytes out of memory. StoredFile builds one
 * serialized file on its first call and keeps it for the process, noting where each object's bytes
 * begin; the read benchmark opens and reads it afresh in every pass, while the memcpy benchmark
 * walks the noted offsets over the same bytes. The cereal benchmark reads its own archive, which
 * has the same record shape but other values. Each input is built ahead of the timed loop, so only
 * reading is measured.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializedFileReadObject.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>

#include <cstring>
#include <sstream>
#include <string>

// Opening a 10,000-object serialized file and reading every object through the streamed reader,
// against copying the same object bytes with memcpy, and against a cereal binary archive of the
// same objects (identifier and fields) read into one object the same way: the reader's own cost
// per object, with no object made on either side.
namespace
{
const int kObjectCount = 10000;

// Eight 4-byte integers and one float make 36 bytes, the size StoredFile gives each object's data
// and the memcpy benchmark copies. Adding a field means changing that number in those places too.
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

// Filled as a side effect of the first StoredFile call and empty until then, so code that indexes
// it must call StoredFile first.
std::vector<uint32_t> g_ObjectOffsets;   // each object's first byte in the stored file

const dynamic_array<uint8_t>& StoredFile()
{
    static dynamic_array<uint8_t> bytes = [] {
        SerializedFileWriter::File file;
        file.storeTypeTrees = false;
        for (int i = 0; i < kObjectCount; ++i)
        {
            SerializedFileWriter::Object object;
            // Identifiers run from 1 to 10,000, the same range the read loop asks for.
            object.localIdentifierInFile = i + 1;
            object.typeID = 23;
            object.classID = 23;
            // The fill byte is the index modulo 256, so object 300 holds 36 bytes of value 44.
            object.data.assign(36, uint8_t(i));
            file.objects.push_back(object);
        }
        SerializedFileWriter::Type type;
        // The single type entry carries the typeID that every object above names.
        type.typeID = 23;
        file.types.push_back(type);
        SerializedFileWriter::Layout layout;
        const std::vector<uint8_t> written = SerializedFileWriter::Write(file, &layout);
        g_ObjectOffsets = layout.objectDataOffsets;
        dynamic_array<uint8_t> out;
        // The writer returns a std::vector but the reader is given a dynamic_array, so the bytes
        // are carried over one by one.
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
        // A new file object in each pass puts opening and releasing inside the measured time.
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
    // Counts the whole stored file, as the read benchmark does, so the two byte rates share one
    // base.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MemcpyOfTheSameObjects)->Unit(benchmark::kMicrosecond);

// The cereal archive: the count, then each object's identifier and its nine fields.
const std::string& CerealBytes()
{
    static const std::string bytes = [] {
        std::ostringstream out;
        {
            cereal::BinaryOutputArchive archive(out);
            archive(int32_t(kObjectCount));
            for (int i = 0; i < kObjectCount; ++i)
            {
                // The binary archive stores raw values without type marks, so widths and order
                // here must match the reads: 8 bytes of identifier, then 36 of fields. With the
                // 4-byte count that makes 440,004 bytes.
                archive(int64_t(i + 1));
                for (int v = 0; v < 8; ++v)
                    archive(int32_t(i * 8 + v));
                archive(float(i));
            }
        }
        return out.str();
    }();
    return bytes;
}

// Reads the archive's bytes in place, as the serialized-file reader reads its memory source.
class CerealMemoryBuffer : public std::streambuf
{
public:
    explicit CerealMemoryBuffer(const std::string& bytes)
    {
        // setg takes non-const pointers, hence the cast. The whole string is the get area and
        // nothing refills it, so running past its last byte reads as end of file. The string must
        // outlive this buffer.
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

struct CerealObject
{
    int32_t m_Values[8] = {};
    float   m_Scale = 0;

    template<class Archive>
    void serialize(Archive& archive)
    {
        for (int32_t& v : m_Values)
            archive(v);
        archive(m_Scale);
    }
};

void BM_CerealReadAllIntoOneObject(benchmark::State& state)
{
    const std::string& bytes = CerealBytes();
    for (auto _ : state)
    {
        CerealMemoryBuffer buffer(bytes);
        std::istream in(&buffer);
        cereal::BinaryInputArchive archive(in);
        int32_t count = 0;
        archive(count);
        CerealObject object;
        int64_t identifier = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            archive(identifier);
            archive(object);
        }
        benchmark::DoNotOptimize(object.m_Values[0]);
        // The last identifier written is 10,000, so finding it after the final read shows that the
        // records stayed in step to the end.
        if (count != kObjectCount || identifier != kObjectCount)
            state.SkipWithError("objects missing");
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_CerealReadAllIntoOneObject)->Unit(benchmark::kMicrosecond);
}
