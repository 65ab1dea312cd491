/*
 * Builds a large controller constant in memory once, serializes it to a byte array, and then times
 * turning those bytes back into records. StoredController does the building and keeps the bytes
 * along with the measured blob size; Stored hands the same instance to each benchmark. Both load
 * benchmarks go through Load and differ only in the block size of the allocator and in how much is
 * reserved, so the gap between them is the price of the allocation pattern. The memcpy baseline
 * runs over the same stored bytes.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/kinetra/ControllerConstant.h"
#include "Runtime/kinetra/TestFixtures/SmallController.h"

#include "Benchmarks/Common/MemcpyBaseline.h"

#include <benchmark/benchmark.h>

#include <cstring>

// Loading a controller constant of 20 layers over 20 state machines of 20 states each (400
// states, each with two guarded transitions and a one-dimensional blend tree of two clips) from
// its stored bytes, as the controller asset reads it: into one block reserved up front and
// checked. Against the memcpy of those bytes that a user would take as the floor, and against
// the same reader allocating every record and array on its own (a block allocator of one-byte
// blocks: one heap allocation each).
namespace
{
using namespace kinetra;

const uint32_t kLayers = 20;
const uint32_t kStatesPerMachine = 20;

// The transition is guarded by a single condition: the parameter must be greater than 0.5.
TransitionConstant* MakeTransition(BlobAllocator& allocator, uint32_t destination, uint32_t parameter)
{
    TransitionConstant* transition = allocator.Construct<TransitionConstant>();
    transition->m_DestinationState = destination;
    transition->m_ConditionConstantCount = 1;
    transition->m_ConditionConstantArray.Set(kinetra_test::PointerArray<ConditionConstant>(
        allocator, {kinetra_test::MakeCondition(allocator, kConditionGreater, parameter, 0.5f)}));
    return transition;
}

StateConstant* MakeState(BlobAllocator& allocator, uint32_t index)
{
    BlendTreeNodeConstant* root = allocator.Construct<BlendTreeNodeConstant>();
    root->m_BlendEventID = 0x20;
    root->m_ChildCount = 2;
    // Child indices are positions in the tree's node array, which is filled below as root, leaf,
    // leaf; the root's children are therefore 1 and 2, and m_NodeCount must stay 3 to match.
    root->m_ChildIndices.Set(kinetra_test::ValuesArray<uint32_t>(allocator, {1, 2}));
    Blend1dDataConstant* thresholds = allocator.Construct<Blend1dDataConstant>();
    thresholds->m_ChildCount = 2;
    // One threshold per child, in child order: the first leaf sits at 0 and the second at 1.
    thresholds->m_ChildThresholdArray.Set(kinetra_test::ValuesArray<float>(allocator, {0.0f, 1.0f}));
    root->m_Blend1dData.Set(thresholds);
    BlendTreeConstant* tree = allocator.Construct<BlendTreeConstant>();
    tree->m_NodeCount = 3;
    // Each state names two clips of its own within its machine: state 3 uses 6 and 7, state 19
    // uses 38 and 39.
    tree->m_NodeArray.Set(kinetra_test::PointerArray<BlendTreeNodeConstant>(
        allocator, {root, kinetra_test::MakeLeaf(allocator, 2 * index), kinetra_test::MakeLeaf(allocator, 2 * index + 1)}));
    StateConstant* state = allocator.Construct<StateConstant>();
    state->m_NameID = 0x1000 + index;
    state->m_TransitionConstantCount = 2;
    // The first transition leads to the next state and wraps at the end, so state 4 goes to 5 and
    // state 19 to 0; the second leads to state 0. The modulo keeps each destination inside the
    // machine's state array.
    state->m_TransitionConstantArray.Set(kinetra_test::PointerArray<TransitionConstant>(
        allocator, {MakeTransition(allocator, (index + 1) % kStatesPerMachine, 0x20), MakeTransition(allocator, 0, 0x20)}));
    state->m_BlendTreeConstantIndexCount = 1;
    // One index for the one motion set the machine declares; its value 0 selects the only blend
    // tree in the array below.
    state->m_BlendTreeConstantIndexArray.Set(kinetra_test::ValuesArray<int32_t>(allocator, {0}));
    state->m_BlendTreeConstantCount = 1;
    state->m_BlendTreeConstantArray.Set(kinetra_test::PointerArray<BlendTreeConstant>(allocator, {tree}));
    return state;
}

struct StoredController
{
    dynamic_array<uint8_t> bytes;
    size_t blobSize = 0;

    StoredController()
    {
        // Memory is initialized before the first allocator is made, since this constructor may be
        // the first engine code the process runs.
        InitializeMemory();
        BlobAllocator allocator;
        // The small controller supplies the rest of the constant; its state machines and layers
        // are replaced below by the larger arrays, with their counts set to match.
        ControllerConstant* constant = kinetra_test::MakeSmallController(allocator);
        OffsetPtr<StateMachineConstant>* machines = allocator.ConstructArray<OffsetPtr<StateMachineConstant>>(kLayers);
        OffsetPtr<LayerConstant>* layers = allocator.ConstructArray<OffsetPtr<LayerConstant>>(kLayers);
        for (uint32_t l = 0; l < kLayers; ++l)
        {
            StateMachineConstant* machine = allocator.Construct<StateMachineConstant>();
            OffsetPtr<StateConstant>* states = allocator.ConstructArray<OffsetPtr<StateConstant>>(kStatesPerMachine);
            for (uint32_t s = 0; s < kStatesPerMachine; ++s)
                states[s].Set(MakeState(allocator, s));
            machine->m_StateConstantCount = kStatesPerMachine;
            machine->m_StateConstantArray.Set(states);
            machine->m_MotionSetCount = 1;
            machines[l].Set(machine);
            LayerConstant* layer = allocator.Construct<LayerConstant>();
            // Layer l plays machine l, so the layer and machine counts must stay equal or an index
            // would point past the machine array.
            layer->m_StateMachineIndex = l;
            layer->m_Binding = 0x300 + l;
            layers[l].Set(layer);
        }
        constant->m_StateMachineCount = kLayers;
        constant->m_StateMachineArray.Set(machines);
        constant->m_LayerCount = kLayers;
        constant->m_LayerArray.Set(layers);
        // Measured while the records still exist: the allocator is local to this constructor, and
        // only bytes and blobSize remain after it. BM_LoadController reserves according to this
        // size.
        blobSize = BlobWrite::MeasureBlob(*constant);
        ByteArrayCacheWriter sink(bytes);
        StreamedBinaryWrite<0> writer;
        writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        writer.Transfer(*constant, "Base");
        // Finishes the cached writer's output, so it has to come after the transfer and before
        // anything reads bytes.
        writer.GetCachedWriter().CompleteWriting();
    }
};

StoredController& Stored()
{
    // Built on first use. The load benchmarks fetch it ahead of their loops, so building and
    // serializing are not timed.
    static StoredController stored;
    return stored;
}

// One load: read into the allocator (reserved for the blob's size when asked) and checked.
bool Load(const dynamic_array<uint8_t>& bytes, BlobAllocator& allocator, size_t reserve)
{
    // Reserving comes before the first Construct so that the root record, too, lands in the
    // reserved block.
    allocator.Reserve(reserve);
    ControllerConstant* constant = allocator.Construct<ControllerConstant>();
    ByteArrayCacheReader source(bytes);
    StreamedBinaryRead<0> reader;
    // The reader is given the allocator before the transfer, because the records behind the root's
    // offset pointers need storage while they are being read.
    reader.SetUserData(&allocator);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.Transfer(*constant, "Base");
    reader.GetCachedReader().End();
    // The constant belongs to the caller's allocator, so only the verdict of the check is
    // returned, not a pointer.
    return ValidateControllerConstant(*constant);
}

void BM_LoadController(benchmark::State& state)
{
    const StoredController& stored = Stored();
    for (auto _ : state)
    {
        // Made inside the loop, so each iteration pays for obtaining and releasing its memory as
        // well as for reading.
        BlobAllocator allocator(kMemAnimation, 4096);
        // Reserves 4096 bytes beyond the measured blob size, leaving some slack in the block.
        benchmark::DoNotOptimize(Load(stored.bytes, allocator, stored.blobSize + 4096));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.bytes.size()));
    state.counters["stored_bytes"] = double(stored.bytes.size());
}
BENCHMARK(BM_LoadController)->Name("ControllerConstant/Load20Layers400States");

void BM_LoadControllerAllocatingPerRecord(benchmark::State& state)
{
    const StoredController& stored = Stored();
    for (auto _ : state)
    {
        // With one-byte blocks and a reserve of 0, no block has room left for a following record.
        BlobAllocator allocator(kMemAnimation, 1);
        benchmark::DoNotOptimize(Load(stored.bytes, allocator, 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stored.bytes.size()));
}
BENCHMARK(BM_LoadControllerAllocatingPerRecord)->Name("ControllerConstant/Load20Layers400StatesAllocatingPerRecord");

void BM_Memcpy(benchmark::State& state)                 { RunMemcpyBaseline(state, Stored().bytes); }
BENCHMARK(BM_Memcpy)->Name("ControllerConstant/MemcpyStoredBytes");
}
