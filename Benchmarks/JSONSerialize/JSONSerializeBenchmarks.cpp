/*
 * Compares the engine's JSON transfers with handwritten RapidJSON code on the same payload.
 * SamplePayload supplies the data for the requested record count, and the benchmarks turn it into
 * text or fill a payload from text. WriteRaw must give the same text as WriteOurs, which the write
 * benchmark checks before timing. Both read benchmarks parse text made by WriteOurs, copying it
 * afresh on each iteration, and compare the record count and the last name once the loop ends.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Math/Vector3.h"

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <vector>

// Writing and reading an object of records (six fields each, one a Vector3f) and twice as many
// samples through the JSON transfers: 2,000 records (about 0.3 MB of text), 30,000 (about 5 MB)
// and 72,000 (about 12 MB), against what a user would write by hand with the same
// library: its SAX writer for output, its document (pool allocator, in-situ parse) and member
// lookups for input. Both sides produce and consume the same text. The memory manager runs as in
// the player: the transfers' temporary memory comes from the thread's scratch stack.
namespace
{
const int kSmallRecordCount = 2000;
const int kLargeRecordCount = 30000;
const int kLargestRecordCount = 72000;

struct Record
{
    int32_t id = 0;
    float value = 0;
    double weight = 0;
    TolvaStr name;
    bool flag = false;
    Vector3f position = Vector3f(0, 0, 0);

    static const char* GetTypeString() { return "Record"; }
    // One template serves both directions: JSONWrite takes the fields out and JSONRead fills them
    // in. WriteRaw repeats these keys in this order, so a field added, renamed or moved here must
    // change there and in ReadRaw too.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Transfer(value, "value");
        transfer.Transfer(weight, "weight");
        transfer.Transfer(name, "name");
        transfer.Transfer(flag, "flag");
        transfer.Transfer(position, "position");
    }
};

struct Payload
{
    std::vector<Record> records;
    std::vector<float> samples;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(records, "records");
        transfer.Transfer(samples, "samples");
    }
};

Payload MakePayload(int recordCount)
{
    Payload p;
    for (int i = 0; i < recordCount; ++i)
    {
        Record r;
        // Ids run through negative and positive values: record 0 has -3000, record 428 has -4 and
        // record 429 has 3.
        r.id = i * 7 - 3000;
        r.value = float(i) * 0.37f;
        // Adding 1 keeps record 0 from dividing by zero; its weight is 1.
        r.weight = 1.0 / (i + 1);
        r.name = "record number " + std::to_string(i);
        r.flag = (i & 1) != 0;
        // Negating the integer before the cast gives plain 0 for record 0, where negating the
        // float would give -0.
        r.position = Vector3f(float(i), float(-i) * 0.5f, 0.25f);
        p.records.push_back(r);
    }
    for (int i = 0; i < 2 * recordCount; ++i)
        p.samples.push_back(float(i) * 0.001f);
    return p;
}

// The payload of the benchmark's record count, made once per count.
const Payload& SamplePayload(const benchmark::State& state)
{
    // The comma expression runs InitializeMemory once, on the first call. It must stay above the
    // payloads, since they are built in this order and their strings and vectors allocate.
    static const bool memoryReady = (InitializeMemory(), true);
    (void)memoryReady;
    static const Payload small = MakePayload(kSmallRecordCount);
    static const Payload large = MakePayload(kLargeRecordCount);
    // The largest payload is built only when its count is asked for, while the other two are both
    // built on the first call, whichever count that is. A count matching neither large size gets
    // the small payload.
    if (state.range(0) == kLargestRecordCount)
    {
        static const Payload largest = MakePayload(kLargestRecordCount);
        return largest;
    }
    return state.range(0) == kLargeRecordCount ? large : small;
}

void AddRecordCounts(benchmark::internal::Benchmark* benchmark)
{
    // Each Arg becomes state.range(0), which SamplePayload compares with these same constants.
    benchmark->Arg(kSmallRecordCount)->Arg(kLargeRecordCount)->Arg(kLargestRecordCount)->Unit(benchmark::kMicrosecond);
}

// Takes a non-const payload because Transfer, shared with reading, is not const. Callers therefore
// pass their own copy of the shared sample.
TolvaStr WriteOurs(Payload& payload)
{
    JSONWrite writer(kCopyTransfer);
    payload.Transfer(writer);
    TolvaStr text;
    writer.OutputToString(text, false);
    return text;
}

std::string WriteRaw(const Payload& payload)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("records");
    writer.StartArray();
    for (const Record& r : payload.records)
    {
        writer.StartObject();
        writer.Key("id");
        writer.Int(r.id);
        writer.Key("value");
        // Widening keeps the float's exact value but lengthens the text: 0.37f becomes roughly
        // 0.3700000047683716. Casting back to float on reading restores the same float.
        writer.Double(double(r.value));
        writer.Key("weight");
        writer.Double(r.weight);
        writer.Key("name");
        writer.String(r.name.c_str(), rapidjson::SizeType(r.name.size()));
        writer.Key("flag");
        writer.Bool(r.flag);
        writer.Key("position");
        writer.StartObject();
        writer.Key("x");
        writer.Double(double(r.position.x));
        writer.Key("y");
        writer.Double(double(r.position.y));
        writer.Key("z");
        writer.Double(double(r.position.z));
        writer.EndObject();
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("samples");
    writer.StartArray();
    for (float s : payload.samples)
        writer.Double(double(s));
    writer.EndArray();
    writer.EndObject();
    // Copies the buffer out, so this side also returns a string of its own, as WriteOurs does.
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Gives 0 when the key is absent or its value is not a number. Integers count as numbers and are
// converted.
float RawFloat(const rapidjson::Value& object, const char* key)
{
    rapidjson::Value::ConstMemberIterator it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? float(it->value.GetDouble()) : 0.0f;
}

// Destroys the text it is given, and expects the layout the writers produce: both top-level arrays
// must be present, and samples must hold numbers, as neither is checked.
void ReadRaw(char* text, Payload& payload)
{
    rapidjson::Document document;
    // Parsing in place decodes strings inside the caller's buffer and leaves the document pointing
    // into it. The buffer must be zero-terminated and outlive the document.
    document.ParseInsitu(text);
    const rapidjson::Value& records = document["records"];
    payload.records.resize(records.Size());
    for (rapidjson::SizeType i = 0; i < records.Size(); ++i)
    {
        const rapidjson::Value& e = records[i];
        Record& r = payload.records[i];
        rapidjson::Value::ConstMemberIterator it = e.FindMember("id");
        r.id = it != e.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
        r.value = RawFloat(e, "value");
        it = e.FindMember("weight");
        r.weight = it != e.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
        // A missing name or position leaves the record's previous value, while id, value, weight
        // and flag fall back to 0 or false. This matters because the payload is reused between
        // iterations.
        it = e.FindMember("name");
        if (it != e.MemberEnd() && it->value.IsString())
            r.name = it->value.GetString();
        it = e.FindMember("flag");
        r.flag = it != e.MemberEnd() && it->value.IsBool() && it->value.GetBool();
        it = e.FindMember("position");
        if (it != e.MemberEnd() && it->value.IsObject())
            r.position = Vector3f(RawFloat(it->value, "x"), RawFloat(it->value, "y"), RawFloat(it->value, "z"));
    }
    const rapidjson::Value& samples = document["samples"];
    payload.samples.resize(samples.Size());
    for (rapidjson::SizeType i = 0; i < samples.Size(); ++i)
        payload.samples[i] = float(samples[i].GetDouble());
}

void BM_JSONWrite_Ours(benchmark::State& state)
{
    Payload payload = SamplePayload(state);
    // Runs once, untimed. After SkipWithError the loop below makes no iterations, so differing
    // writers yield an error instead of a time.
    if (WriteOurs(payload) != WriteRaw(payload).c_str())
        state.SkipWithError("the two writers disagree");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteOurs(payload));
}
BENCHMARK(BM_JSONWrite_Ours)->Apply(AddRecordCounts);

void BM_JSONWrite_RapidJSONWriter(benchmark::State& state)
{
    const Payload& payload = SamplePayload(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteRaw(payload));
}
BENCHMARK(BM_JSONWrite_RapidJSONWriter)->Apply(AddRecordCounts);

void BM_JSONRead_Ours(benchmark::State& state)
{
    Payload source = SamplePayload(state);
    const TolvaStr text = WriteOurs(source);
    // One byte more than the text, for the terminator that the copy in the loop brings along.
    std::vector<char> buffer(text.size() + 1);
    Payload payload;
    for (auto _ : state)
    {
        // A fresh copy on each iteration, because the reader gets a writable buffer. The other
        // read benchmark pays for the same copy, so the comparison stays even.
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        JSONRead reader(buffer.data(), kCopyTransfer, kMemDefault, true);
        payload.Transfer(reader);
        benchmark::DoNotOptimize(payload.records.data());
    }
    // The sizes are compared first, so back() is reached only when the read payload has as many
    // records as the source, which is never empty.
    if (payload.records.size() != source.records.size() || payload.records.back().name != source.records.back().name)
        state.SkipWithError("read back wrong");
}
BENCHMARK(BM_JSONRead_Ours)->Apply(AddRecordCounts);

void BM_JSONRead_RapidJSONDocument(benchmark::State& state)
{
    Payload source = SamplePayload(state);
    const TolvaStr text = WriteOurs(source);
    std::vector<char> buffer(text.size() + 1);
    // Lives outside the loop, so later iterations refill records and strings that already exist;
    // BM_JSONRead_Ours does the same.
    Payload payload;
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        ReadRaw(buffer.data(), payload);
        benchmark::DoNotOptimize(payload.records.data());
    }
    if (payload.records.size() != source.records.size() || payload.records.back().name != source.records.back().name)
        state.SkipWithError("read back wrong");
}
BENCHMARK(BM_JSONRead_RapidJSONDocument)->Apply(AddRecordCounts);
}
