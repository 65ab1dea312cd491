#pragma once

// A run of render nodes as a batch renderer hands it to a multiple-draw callback: the nodes,
// each with its own sub-set index (0 unless given), and the dynamic-batching flag.

#include "Runtime/Graphics/RenderNode.h"

#include <cstdint>
#include <vector>

struct TestNodeRun
{
    explicit TestNodeRun(std::vector<uint32_t> nodeIndices, std::vector<int32_t> subsets = {}, bool dynamicBatching = true)
        : nodes(std::move(nodeIndices)), subsetIndices(std::move(subsets))
    {
        subsetIndices.resize(nodes.size(), 0);
        run = {nodes.data(), subsetIndices.data(), static_cast<int>(nodes.size()), dynamicBatching};
    }
    TestNodeRun(const TestNodeRun&) = delete;
    TestNodeRun& operator=(const TestNodeRun&) = delete;

    std::vector<uint32_t> nodes;
    std::vector<int32_t> subsetIndices;
    RenderNodeRun run;
};
