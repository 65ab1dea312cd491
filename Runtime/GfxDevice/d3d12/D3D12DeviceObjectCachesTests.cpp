/*
 * Exercises the object caches through pointer identity, entry counts and console lines. Every
 * fixture test gets fresh caches, so its counts start at zero, and the number of logged failures
 * tells how often a build was tried. Pipeline tests make a key with BlitKey, look it up through
 * GetPipeline, then merge or erase and look again. One test leaves the device out and runs the
 * cache template on integers with a counting builder.
 */
#include "Runtime/GfxDevice/d3d12/D3D12DeviceObjectCaches.h"

#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <cstring>

namespace
{
class D3D12DeviceObjectCachesTest : public D3D12DeviceTest
{
protected:
    void SetUp() override
    {
        D3D12DeviceTest::SetUp();
        m_Caches = new D3D12DeviceObjectCaches(m_Device, GetSystemD3D12Library().serializeRootSignature);
    }
    void TearDown() override
    {
        // The caches go before the base fixture is torn down, because their destructor releases
        // pipeline states and root signatures that were made with m_Device.
        delete m_Caches;
        D3D12DeviceTest::TearDown();
    }

    // The software Vulkan driver keeps a block of each program it compiles; the leak checker
    // does not look at it.
    ID3D12PipelineState* GetPipeline(const D3D12GraphicsPipelineKey& key)
    {
#if defined(__SANITIZE_ADDRESS__)
        // The disable and enable calls must stay paired: a return between them would hide every
        // later leak on this thread as well.
        __lsan_disable();
#endif
        ID3D12PipelineState* pipeline = m_Caches->GetGraphicsPipelineState(key, m_Layout);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        return pipeline;
    }

    // The blit programs over the quad's layout, drawing one 32-bit target.
    D3D12GraphicsPipelineKey BlitKey(const D3D12BytecodeRecord* vertex, const D3D12BytecodeRecord* pixel)
    {
        // The layout key is the same on each call, so the cache hands back one root signature, and
        // two keys made here differ only in the program records passed in.
        D3D12RootSignatureKey layout = {};
        layout.resourceViews[kD3D12StagePixel] = 1;
        layout.samplers[kD3D12StagePixel] = 1;
        D3D12GraphicsPipelineKey key = MakeD3D12GraphicsPipelineKey();
        key.rootSignature = m_Caches->GetRootSignature(layout)->signature;
        // The key stores the addresses of the records, not their bytecode. The records must
        // therefore outlive every lookup and erase that uses the key.
        key.programs[0] = vertex;
        key.programs[1] = pixel;
        key.targetFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
        key.sampleCount = 1;
        // Only the address matters here, as the identity of the vertex layout. The array is no
        // VertexDeclaration and must not be read as one; the elements reach the build through
        // m_Layout.
        key.vertexDeclaration = reinterpret_cast<const VertexDeclaration*>(&m_Elements);
        return key;
    }

    D3D12DeviceObjectCaches* m_Caches = nullptr;
    // The texture coordinate starts at byte 12, after the three 4-byte floats of the position,
    // which makes a vertex 20 bytes.
    const D3D12_INPUT_ELEMENT_DESC m_Elements[2] = {
        { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
        { "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
    };
    const D3D12_INPUT_LAYOUT_DESC m_Layout = { m_Elements, 2 };
};

// Returned by value: the caller keeps the record in a local variable, since a pipeline key will
// hold that variable's address.
D3D12BytecodeRecord Builtin(int index)
{
    const D3D12ShaderBytecode code = GetBuiltinShaderBytecode(index);
    return D3D12BytecodeRecord{ code.data, code.size };
}

TEST_F(D3D12DeviceObjectCachesTest, EqualDescriptionsGiveOneHandleBeforeAndAfterTheFramesEnd)
{
    GfxBlendState additive;
    additive.srcBlend = 1;
    additive.dstBlend = 1;
    const DeviceBlendState* first = m_Caches->CreateBlendState(additive);
    ASSERT_NE(nullptr, first);
    // The handle carries the description it was made from, and the comparison covers the raw
    // bytes, padding included.
    EXPECT_EQ(0, std::memcmp(&additive, &first->sourceState, sizeof(additive)));
    EXPECT_EQ(first, m_Caches->CreateBlendState(additive));   // found among the frame's new entries
    EXPECT_NE(first, m_Caches->CreateBlendState(GfxBlendState()));
    GfxRasterState raster;
    raster.depthBias = 2;
    const DeviceRasterState* rasterState = m_Caches->CreateRasterState(raster);
    const DeviceDepthState* depth = m_Caches->CreateDepthState(GfxDepthState());
    const DeviceStencilState* stencil = m_Caches->CreateStencilState(GfxStencilState());

    // The cache maps hold pointers to the states, so moving the entries must leave each handle
    // given out earlier unchanged.
    m_Caches->MergeAddedEntries();
    EXPECT_EQ(first, m_Caches->CreateBlendState(additive));
    EXPECT_EQ(rasterState, m_Caches->CreateRasterState(raster));
    EXPECT_EQ(depth, m_Caches->CreateDepthState(GfxDepthState()));
    EXPECT_EQ(stencil, m_Caches->CreateStencilState(GfxStencilState()));
    EXPECT_EQ(2, rasterState->sourceState.depthBias);
}

TEST(D3D12DeviceObjectCache, TheFramesEndMovesNewEntriesAndEmptiesTheAddedMap)
{
    DeviceObjectCache<uint64_t, int> cache;
    int builds = 0;
    // Doubling makes the values 2 to 80, so no built value can be mistaken for the 0 that a
    // reserved key gets.
    const auto build = [&](const uint64_t& key) { ++builds; return static_cast<int>(key * 2); };
    for (uint64_t key = 1; key <= 40; ++key)
        EXPECT_EQ(static_cast<int>(key * 2), cache.Get(key, build));
    EXPECT_EQ(40u, cache.GetAddedCount());
    EXPECT_EQ(0u, cache.GetMainCount());
    cache.MergeAddedEntries();
    EXPECT_EQ(40u, cache.GetMainCount());
    EXPECT_EQ(0u, cache.GetAddedCount());
    // The added map held 40 entries a moment ago and now reports 32 buckets, so the merge brings
    // its size down as well as its count.
    EXPECT_EQ(32u, cache.GetAddedBucketCount());
    for (uint64_t key = 1; key <= 40; ++key)
        EXPECT_EQ(static_cast<int>(key * 2), cache.Get(key, build));
    // The second pass made 40 more lookups without a single build, so all of them were found in
    // the main map.
    EXPECT_EQ(40, builds);
    // The reserved keys are never stored.
    EXPECT_EQ(0, cache.Get(0xFEFEFEFEFEFEFEFEull, build));
    EXPECT_EQ(0, cache.Get(~0ull, build));
    // Had the builder run for ~0, it would have returned -2 and raised the count to 41. The 0 is
    // thus the cache's own answer.
    EXPECT_EQ(40, builds);
}

TEST_F(D3D12DeviceObjectCachesTest, APipelineIsBuiltOnceAndGoesWithAProgramItNames)
{
    const D3D12BytecodeRecord vertex = Builtin(kD3D12BuiltinBlitVertex);
    const D3D12BytecodeRecord pixel = Builtin(kD3D12BuiltinBlitPixel);
    const D3D12BytecodeRecord otherPixel = pixel;   // the same bytecode under another program
    const D3D12GraphicsPipelineKey key = BlitKey(&vertex, &pixel);
    // Equal bytecode at another address is another key, which is why a second pipeline is expected
    // below.
    const D3D12GraphicsPipelineKey other = BlitKey(&vertex, &otherPixel);
    EXPECT_EQ(m_Caches->GetRootSignature(D3D12RootSignatureKey{}), m_Caches->GetRootSignature(D3D12RootSignatureKey{}));

    ID3D12PipelineState* pipeline = GetPipeline(key);
    ASSERT_NE(nullptr, pipeline);
    EXPECT_EQ(pipeline, GetPipeline(key));
    ID3D12PipelineState* second = GetPipeline(other);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(pipeline, second);
    // After this both entries are in the main map, so the erase below has to work there and not
    // just on the frame's new entries.
    m_Caches->MergeAddedEntries();
    EXPECT_EQ(pipeline, GetPipeline(key));
    EXPECT_EQ(2u, m_Caches->GetGraphicsPipelineCount());

    // Destroying the first pixel program takes its pipeline, and releases it.
    pipeline->AddRef();
    // The match is on the record's address. The other key names the same vertex record but
    // &otherPixel, so its pipeline must survive.
    m_Caches->EraseGraphicsPipelinesOf(&pixel);
    EXPECT_EQ(1u, m_Caches->GetGraphicsPipelineCount());
    // Release returns the references left. It gives 0 only if the cache dropped its own reference
    // during the erase and the test held the last one.
    EXPECT_EQ(0u, pipeline->Release());
    EXPECT_EQ(second, GetPipeline(other));
    EXPECT_EQ(0u, ConsoleLinesContaining("could not create"));
}

TEST_F(D3D12DeviceObjectCachesTest, ARefusedPipelineIsReportedOnceAndAnsweredNull)
{
    const D3D12BytecodeRecord vertex = Builtin(kD3D12BuiltinBlitVertex);
    const D3D12BytecodeRecord pixel = Builtin(kD3D12BuiltinBlitPixel);
    D3D12GraphicsPipelineKey key = BlitKey(&vertex, &pixel);
    // Without a root signature the runtime refuses the description with E_INVALIDARG, the 80070057
    // in the console line.
    key.rootSignature = nullptr;
    EXPECT_EQ(nullptr, GetPipeline(key));
    EXPECT_EQ(nullptr, GetPipeline(key));
    // The null result is kept as an entry like a built pipeline and moves with the merge, so three
    // requests log one line.
    m_Caches->MergeAddedEntries();
    EXPECT_EQ(nullptr, GetPipeline(key));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: could not create a pipeline state object [80070057]"));

    // A compute pipeline of bytes that are no program: refused once, tried again once the
    // bytecode is gone and its entry with it.
    const uint8_t garbage[16] = {};
    // Zeroing the whole key also clears its two padding fields, which are part of its bytes.
    D3D12ComputePipelineKey compute = {};
    compute.rootSignature = m_Caches->GetRootSignature(D3D12RootSignatureKey{})->signature;
    // The key refers to the bytes by address, and the erase below finds the entry by that same
    // address.
    compute.bytecode = garbage;
    compute.bytecodeLength = sizeof(garbage);
    EXPECT_EQ(nullptr, m_Caches->GetComputePipelineState(compute));
    EXPECT_EQ(nullptr, m_Caches->GetComputePipelineState(compute));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: could not create a compute pipeline state object ["));
    m_Caches->EraseComputePipelinesOf(garbage);
    EXPECT_EQ(nullptr, m_Caches->GetComputePipelineState(compute));
    // One line came from the first two requests together, the second from the request after the
    // erase.
    EXPECT_EQ(2u, ConsoleLinesContaining("d3d12: could not create a compute pipeline state object ["));
}

TEST_F(D3D12DeviceObjectCachesTest, TheDrawIndirectSignatureIsMade)
{
    ID3D12CommandSignature* signature = CreateDrawIndirectCommandSignature(m_Device);
    ASSERT_NE(nullptr, signature);
    // The signature belongs to the caller, not to the caches, so the test releases it.
    signature->Release();
    EXPECT_EQ(nullptr, CreateDrawIndirectCommandSignature(nullptr));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: could not create the draw-indirect command signature [80070057]"));
}
}
