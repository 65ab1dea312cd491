/*
 * Builds one clip in memory, writes it to a byte array and times how long turning those bytes back
 * into a clip takes. Both benchmarks share the array through Stored(), which fills it on first
 * use, so whichever runs first also brings up the engine. The load and the memcpy baseline
 * therefore work on identical input.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include "Benchmarks/Common/MemcpyBaseline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

// Loading a clip of 200 curves (50 each of rotation, position, scale and float curves, 60 keys
// apiece, as an imported clip of a few seconds holds) from its stored bytes, as the persistent
// manager reads an object of a serialized file, against the memcpy of those bytes that a user
// would take as the floor.
namespace
{
const int kCurvesPerKind = 50;
const int kKeysPerCurve = 60;

struct StoredClip
{
    dynamic_array<uint8_t> bytes;
    StoredClip()
    {
        // Engine start-up comes first because Produce below needs the clip's class registered and
        // initialised.
        InitializeMemory();
        AnimationClip::SetClipModifiedCallback(nullptr);   // links the clip's code, which registers the class
        ExecuteInitializations();
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        clip->SetName("Imported");
        // Each pass adds one curve of every kind, so 50 passes give 200 curves and 200 * 60 =
        // 12,000 keys.
        for (int c = 0; c < kCurvesPerKind; ++c)
        {
            const TolvaStr path = "Root/Bone" + TolvaStr(std::to_string(c).c_str());
            QuaternionCurve rotation;
            Vector3Curve vector;
            FloatCurve single;
            rotation.path = vector.path = single.path = path;
            single.attribute = "m_Weight";
            single.classID = 114;
            for (int k = 0; k < kKeysPerCurve; ++k)
            {
                // Times rise with k from 0 to 59/30, about 1.97 seconds, so keys are appended in
                // order. The angle shifts with the curve: c = 10, k = 20 gives 0.30, which keeps
                // curves from being identical.
                const float t = float(k) / 30.0f, a = 0.01f * float(k + c);
                // Sine and cosine of the same angle make a quaternion of unit length.
                rotation.curve.AddKeyBackFast(AnimationCurveQuat::Keyframe(t, Quaternionf(0, std::sin(a), 0, std::cos(a))));
                vector.curve.AddKeyBackFast(AnimationCurveVec3::Keyframe(t, Vector3f(a, 2 * a, 3 * a)));
                single.curve.AddKeyBackFast(AnimationCurve::Keyframe(t, a));
            }
            clip->GetRotationCurves().push_back(rotation);
            clip->GetPositionCurves().push_back(vector);
            clip->GetScaleCurves().push_back(vector);
            clip->GetFloatCurves().push_back(single);
        }
        ByteArrayCacheWriter sink(bytes);
        StreamedBinaryWrite<0> writer;
        writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        clip->VirtualRedirectTransfer(writer);
        // The writing is completed while the clip and the sink still exist; afterwards only the
        // bytes are kept.
        writer.GetCachedWriter().CompleteWriting();
        DestroySingleObject(clip);
    }
};

StoredClip& Stored()
{
    static StoredClip stored;
    return stored;
}

void BM_LoadClip(benchmark::State& state)
{
    // Fetched ahead of the loop so that building the clip isn't timed.
    const dynamic_array<uint8_t>& bytes = Stored().bytes;
    for (auto _ : state)
    {
        // A fresh clip is made and destroyed in every iteration, so the measured time covers the
        // object's creation and destruction as well as the read.
        AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        ByteArrayCacheReader source(bytes);
        StreamedBinaryRead<0> reader;
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        clip->VirtualRedirectTransfer(reader);
        benchmark::DoNotOptimize(clip->GetRotationCurves().data());
        DestroySingleObject(clip);
    }
    // Counting stored bytes gives a throughput that can be set beside the memcpy's.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["stored_bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadClip)->Name("AnimationClip/Load200Curves");

void BM_Memcpy(benchmark::State& state)                 { RunMemcpyBaseline(state, Stored().bytes); }
BENCHMARK(BM_Memcpy)->Name("AnimationClip/MemcpyStoredBytes");
}
