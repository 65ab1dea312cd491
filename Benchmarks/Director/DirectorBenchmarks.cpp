// Playable links through the pooled connection records against a node that keeps its links in
// std::vectors of its own, and one frame's prepare walk of a 1,000-playable graph against a plain
// loop over the same playables.

#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableTraverser.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
const int kLinkCount = 100000;
const int kGraphSize = 1000;

void EnsureEngineStarted()
{
    static bool started = false;
    if (!started)
        ExecuteInitializations();
    started = true;
}

// The alternative: a node whose input and output links are vectors of its own.
struct VectorNode
{
    struct Slot
    {
        float       weight;
        VectorNode* node;
    };
    VectorNode() { outputs.push_back({ 0.0f, nullptr }); }
    std::vector<Slot> inputs;
    std::vector<Slot> outputs;
};

void ConnectVectorNodes(VectorNode& source, VectorNode& target, int targetPort)
{
    if (targetPort < 0)
        target.inputs.push_back({ 1.0f, &source });
    else
        target.inputs[targetPort].node = &source;
    source.outputs[0].node = &target;
}

void DisconnectVectorNode(VectorNode& target, int port)
{
    if (VectorNode* source = target.inputs[port].node)
        source->outputs[0].node = nullptr;
    target.inputs[port].node = nullptr;
}

// Each link: a new playable is made, connected into the parent's one slot, disconnected and
// destroyed.
void BM_PooledConnectAndDisconnect(benchmark::State& state)
{
    EnsureEngineStarted();
    Playable parent;
    Playable first;
    Playable::Connect(&first, &parent, -1, -1);
    Playable::Disconnect(&parent, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < kLinkCount; ++i)
        {
            Playable* source = new Playable();
            Playable::Connect(source, &parent, -1, 0);
            Playable::Disconnect(&parent, 0);
            delete source;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLinkCount);
}
BENCHMARK(BM_PooledConnectAndDisconnect)->Unit(benchmark::kMillisecond);

void BM_VectorConnectAndDisconnect(benchmark::State& state)
{
    VectorNode parent;
    VectorNode first;
    ConnectVectorNodes(first, parent, -1);
    DisconnectVectorNode(parent, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < kLinkCount; ++i)
        {
            VectorNode* source = new VectorNode();
            ConnectVectorNodes(*source, parent, 0);
            DisconnectVectorNode(parent, 0);
            delete source;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLinkCount);
}
BENCHMARK(BM_VectorConnectAndDisconnect)->Unit(benchmark::kMillisecond);

// A tree of 1,000 playables, each with up to four inputs.
std::vector<std::unique_ptr<Playable>> MakeTree()
{
    std::vector<std::unique_ptr<Playable>> nodes;
    nodes.emplace_back(new Playable());
    for (int i = 1; i < kGraphSize; ++i)
    {
        nodes.emplace_back(new Playable());
        Playable::Connect(nodes.back().get(), nodes[(i - 1) / 4].get(), -1, -1);
    }
    return nodes;
}

void BM_PrepareWalkOfAThousandPlayables(benchmark::State& state)
{
    EnsureEngineStarted();
    std::vector<std::unique_ptr<Playable>> nodes = MakeTree();
    FrameData frame;
    for (auto _ : state)
    {
        ++frame.updateId;
        benchmark::DoNotOptimize(PrepareGraph(frame, *nodes[0]).hash);
    }
    state.SetItemsProcessed(state.iterations() * kGraphSize);
}
BENCHMARK(BM_PrepareWalkOfAThousandPlayables);

void BM_PlainLoopOverAThousandPlayables(benchmark::State& state)
{
    EnsureEngineStarted();
    std::vector<std::unique_ptr<Playable>> nodes = MakeTree();
    FrameData frame;
    for (auto _ : state)
    {
        ++frame.updateId;
        for (const std::unique_ptr<Playable>& node : nodes)
            node->PrepareFrame(frame, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGraphSize);
}
BENCHMARK(BM_PlainLoopOverAThousandPlayables);
} // namespace
