/*
 * Checks how the binding state turns bind calls into descriptors, resource pointers and pipeline
 * keys, with fake resources in place of real ones. Every fake descriptor is a fixed base plus the
 * identifier, so an expected number such as 1005 tells which resource reached a slot and through
 * which kind of view. The fixture makes a new state for each test over textures 5 and 6 and buffer
 * 7; tests add further resources where they need them. Each test binds something, then reads the
 * result back through GetBindings or GetDrawState, and refused calls show up as entries in
 * Errors().
 */
#include "Runtime/GfxDevice/d3d12/D3D12ResourceBindingState.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <map>
#include <memory>

namespace
{
const int kPixel = kD3D12StagePixel;
const int kVertex = kD3D12StageVertex;

// Textures and buffers by identifier, each with made-up descriptors that tell them apart.
class FakeResources : public D3D12BindableResources
{
public:
    // Textures and buffers are looked up in separate maps, so the same number may name one of each
    // without clashing.
    bool FindTexture(TextureID texture, D3D12BindableResource& found) override { return Find(m_Textures, texture, found); }
    bool FindComputeBuffer(int buffer, D3D12BindableResource& found) override  { return Find(m_Buffers, buffer, found); }

    // Registers a resource whose descriptors follow from its identifier: 5 gets view 1005,
    // random-write view 2005 and resource address 3005. Adding the same identifier again replaces
    // the entry.
    void Add(bool buffer, int id, D3D12SamplerState* sampler = nullptr, bool randomWrite = true)
    {
        D3D12BindableResource resource = {};
        resource.view.ptr = 1000 + static_cast<SIZE_T>(id);
        // Zero marks a resource that was not made for random writes; the random-write test relies
        // on this with texture 9.
        resource.unorderedAccess.ptr = randomWrite ? 2000 + static_cast<SIZE_T>(id) : 0;
        // There is no object at this address. It is only a number in pointer form that the tests
        // compare with what was bound.
        resource.resource = reinterpret_cast<ID3D12Resource*>(static_cast<uintptr_t>(3000 + id));
        resource.sampler = sampler;
        (buffer ? m_Buffers : m_Textures)[id] = resource;
    }

private:
    // On a miss the output is left as it was, and only the return value tells the caller.
    static bool Find(const std::map<int, D3D12BindableResource>& map, int id, D3D12BindableResource& found)
    {
        const std::map<int, D3D12BindableResource>::const_iterator it = map.find(id);
        if (it == map.end())
            return false;
        found = it->second;
        return true;
    }
    std::map<int, D3D12BindableResource> m_Textures, m_Buffers;
};

// Three different small values, far from the 1000 and 2000 ranges, so a null view can't be
// mistaken for a resource's view, nor one kind of null descriptor for another.
const D3D12NullDescriptors kNulls = { { 11 }, { 12 }, { 13 } };

// Owns the fake resources, one real sampler and the state under test, and offers short readers for
// a single slot.
class D3D12ResourceBindingStateTest : public D3D12DeviceTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the sampler setup below needs its device.
        D3D12DeviceTest::SetUp();
        ASSERT_TRUE(InitializeD3D12Samplers(m_Device));
        m_Sampler.Set(1, 0, 1, 0.0f, true);
        // Both textures share one sampler, while buffer 7 has none.
        m_Resources.Add(false, 5, &m_Sampler);
        m_Resources.Add(false, 6, &m_Sampler);
        m_Resources.Add(true, 7);
        // The state keeps using the resources through this pointer, so textures that a test adds
        // later are found as well.
        m_State.reset(new D3D12ResourceBindingState(&m_Resources, kNulls));
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the state, then the sampler, then the
        // sampler system, and the device last.
        m_State.reset();
        m_Sampler.Release();
        CleanupD3D12Samplers();
        D3D12DeviceTest::TearDown();
    }

    // A program of the type with its four counts and a few bytes of code.
    static D3D12GpuProgram* Program(int type, uint8_t views, uint8_t buffers, uint8_t samplers, uint8_t unorderedAccess)
    {
        // After the leading 1 come the four counts in the order views, buffers, samplers,
        // unordered access; the last two bytes are the code. The callers own the returned program
        // and hold it in a unique_ptr.
        const uint8_t data[] = { 1, views, buffers, samplers, unorderedAccess, 0xAA, 0xBB };
        return CreateD3D12GpuProgram(type, data, sizeof(data), 3, nullptr, nullptr);
    }

    // Reads the current bindings on every call, so it can be used again after each change without
    // fetching anything anew.
    SIZE_T View(int stage, int slot) const    { return m_State->GetBindings().stages[stage].views[slot].ptr; }
    SIZE_T Sampler(int stage, int slot) const { return m_State->GetBindings().stages[stage].samplers[slot].ptr; }

    // Declared before the state that points to it, so it is also destroyed after it.
    FakeResources                              m_Resources;
    D3D12SamplerState                          m_Sampler;
    std::unique_ptr<D3D12ResourceBindingState> m_State;
};

TEST_F(D3D12ResourceBindingStateTest, ATextureTakesItsViewAndSamplerAndAnUnknownOneTheNullViewAndDefaultSampler)
{
    // The arguments are stage, view slot, sampler slot and texture: view slot 2 and sampler slot 1
    // are filled by one call.
    m_State->BindTexture(kPixel, 2, 1, 5);
    EXPECT_EQ(1005u, View(kPixel, 2));
    EXPECT_EQ(3005u, reinterpret_cast<uintptr_t>(m_State->GetBindings().stages[kPixel].viewResources[2]));
    EXPECT_EQ(m_Sampler.GetDescriptor().ptr, Sampler(kPixel, 1));
    // Without this check the line above would also pass if the real sampler's descriptor happened
    // to equal the null one.
    EXPECT_NE(kNulls.sampler.ptr, Sampler(kPixel, 1));

    // No resource 99 was added, so the lookup fails and must replace what texture 5 left in both
    // slots.
    m_State->BindTexture(kPixel, 2, 1, 99);
    EXPECT_EQ(kNulls.view.ptr, View(kPixel, 2));
    EXPECT_EQ(nullptr, m_State->GetBindings().stages[kPixel].viewResources[2]);
    EXPECT_EQ(kNulls.sampler.ptr, Sampler(kPixel, 1));
    // The requested identifier is remembered even though nothing was found for it.
    EXPECT_EQ(99, m_State->GetBoundTexture(kPixel, 2));

    // A compute buffer in a texture slot; slots past the stage's are refused.
    m_State->BindComputeBufferToStage(kVertex, 3, 7);
    EXPECT_EQ(1007u, View(kVertex, 3));
    // A slot that holds a buffer reports no texture, which is -1 and not the buffer's identifier.
    EXPECT_EQ(-1, m_State->GetBoundTexture(kVertex, 3));
    m_State->BindTexture(kPixel, 32, 0, 5);
    m_State->BindTexture(5, 0, 0, 5);
    // One error for view slot 32 and one for stage 5, as the stages run from 0 to 4.
    EXPECT_EQ(2u, Errors().size());
    // The refused call named sampler slot 0 too; it must not have set the sampler before the view
    // slot was turned down.
    EXPECT_EQ(kNulls.sampler.ptr, Sampler(kPixel, 0));
}

TEST_F(D3D12ResourceBindingStateTest, TheTargetBeingWrittenIsNeverSampled)
{
    D3D12RenderSurface surface;
    // The identifier on the surface is what links the render target to bound texture 5.
    surface.texture = 5;
    D3D12RenderTargetSet targets = {};
    targets.color[0] = &surface;
    targets.count = 1;

    // Bound in two stages and one sampler slot, then made the target: all three empty.
    m_State->BindTexture(kPixel, 0, 0, 5);
    // A sampler slot of -1 binds the view alone.
    m_State->BindTexture(kVertex, 4, -1, 5);
    m_State->BindTexture(kPixel, 1, 1, 6);
    m_State->SetRenderTargetsState(targets);
    EXPECT_EQ(kNulls.view.ptr, View(kPixel, 0));
    EXPECT_EQ(kNulls.view.ptr, View(kVertex, 4));
    EXPECT_EQ(kNulls.sampler.ptr, Sampler(kPixel, 0));
    // Texture 6 is not a target and keeps its view, so only the matching slots are emptied.
    EXPECT_EQ(1006u, View(kPixel, 1));

    // Binding it while it is the first target leaves the slot empty, its sampler the default.
    m_State->BindTexture(kPixel, 0, 0, 5);
    EXPECT_EQ(kNulls.view.ptr, View(kPixel, 0));
    // Unlike an unknown texture, whose identifier is kept, a refused target leaves -1 in the slot.
    EXPECT_EQ(-1, m_State->GetBoundTexture(kPixel, 0));
    EXPECT_EQ(kNulls.sampler.ptr, Sampler(kPixel, 0));

    // A deleted texture leaves every slot that held it.
    m_State->BindTexture(kVertex, 2, 3, 6);
    m_State->UnbindTexture(6);
    EXPECT_EQ(kNulls.view.ptr, View(kPixel, 1));
    EXPECT_EQ(kNulls.view.ptr, View(kVertex, 2));
    EXPECT_EQ(kNulls.sampler.ptr, Sampler(kPixel, 1));
    EXPECT_EQ(kNulls.sampler.ptr, Sampler(kVertex, 3));
    EXPECT_EQ(-1, m_State->GetSamplerTexture(kVertex, 3));
}

// The key is compared byte by byte: five view counts, five buffer counts and five sampler counts,
// each in stage order, then one unordered-access byte shared by all stages.
TEST_F(D3D12ResourceBindingStateTest, ProgramCountsMakeTheLayoutKeyAndAMissingPixelProgramLeavesItZero)
{
    std::unique_ptr<D3D12GpuProgram> vertex(Program(16, 1, 2, 1, 1));
    std::unique_ptr<D3D12GpuProgram> pixel(Program(18, 3, 1, 2, 2));
    ASSERT_NE(nullptr, vertex);
    ASSERT_NE(nullptr, pixel);
    // Gives the geometry stage something to lose, since the programs set below include none for
    // it.
    m_State->BindTexture(kD3D12StageGeometry, 0, 0, 5);
    const D3D12StageProgram programs[kD3D12StageCount] = { { vertex.get(), nullptr, nullptr }, { pixel.get(), nullptr, nullptr } };
    m_State->SetShadersThreadable(programs);
    const D3D12DrawState& state = m_State->GetDrawState();
    // Vertex counts 1, 2, 1 and pixel counts 3, 1, 2 land in the first two places of each group of
    // five. The last byte is 3 for unordered-access counts of 1 and 2.
    const uint8_t kExpected[16] = { 1, 3, 0, 0, 0,   2, 1, 0, 0, 0,   1, 2, 0, 0, 0,   3 };
    EXPECT_EQ(0, std::memcmp(kExpected, &state.layoutKey, 16));
    // The pipeline key refers to bytecode by address, so the test compares pointers and not
    // contents.
    EXPECT_EQ(&vertex->GetBytecode(), state.pipelineKey.programs[kVertex]);
    EXPECT_EQ(&pixel->GetBytecode(), state.pipelineKey.programs[kPixel]);
    EXPECT_EQ(nullptr, state.pipelineKey.programs[kD3D12StageGeometry]);
    EXPECT_EQ(kNulls.view.ptr, View(kD3D12StageGeometry, 0));   // a stage without a program is emptied

    const D3D12StageProgram vertexOnly[kD3D12StageCount] = { { vertex.get(), nullptr, nullptr } };
    m_State->SetShadersThreadable(vertexOnly);
    const uint8_t kZero[16] = {};
    EXPECT_EQ(0, std::memcmp(kZero, &m_State->GetDrawState().layoutKey, 16));
    // The pixel bytecode of the earlier call is still in the pipeline key; the zero layout key is
    // what shows that the set is incomplete.
    EXPECT_EQ(&pixel->GetBytecode(), m_State->GetDrawState().pipelineKey.programs[kPixel]);
}

// Sets three flags and clears one again, to show that each call changes its own bit and leaves the
// others alone.
TEST_F(D3D12ResourceBindingStateTest, FlipFlagsAndStatesGoIntoThePipelineKey)
{
    const DeviceBlendState blend = {};
    const DeviceStencilState stencil = {};
    m_State->SetBlendState(&blend);
    m_State->SetStencilState(&stencil, 7);
    m_State->SetGlobalDepthBias(2.0f, 0.5f);
    m_State->SetFlipFlag(D3D12ResourceBindingState::kInvertCulling, true);
    m_State->SetFlipFlag(D3D12ResourceBindingState::kInvertProjection, true);
    m_State->SetFlipFlag(D3D12ResourceBindingState::kWireframe, true);
    m_State->SetFlipFlag(D3D12ResourceBindingState::kInvertCulling, false);
    const D3D12DrawState& state = m_State->GetDrawState();
    // Blend and stencil states are held by address, so the objects have to outlive their use in
    // the key.
    EXPECT_EQ(&blend, state.pipelineKey.blendState);
    EXPECT_EQ(&stencil, state.pipelineKey.stencilState);
    EXPECT_EQ(7u, state.stencilRef);
    EXPECT_EQ(2.0f, state.pipelineKey.depthBias);
    EXPECT_EQ(0.5f, state.pipelineKey.slopeScaledDepthBias);
    // Projection and wireframe remain; the culling bit went out with the last call.
    EXPECT_EQ(0x4u | 0x8u, state.pipelineKey.flags);
}

// One rectangle as the caller gives it and the one expected for both viewport and scissor.
struct RectCase
{
    bool    backBuffer;
    RectInt given;
    D3D12Rect expected;
};

class D3D12BindingRects : public D3D12ResourceBindingStateTest, public ::testing::WithParamInterface<RectCase> {};

// The third case traced: y = -10 and height 120 on a surface 100 high give 100 + 10 - 120 = -10.
// The ten rows above the edge are cut off, which leaves y = 0 and height 110.
TEST_P(D3D12BindingRects, AreFlippedOnlyOnTheBackBufferAndTheScissorFollowsWhileOff)
{
    const RectCase& c = GetParam();
    D3D12RenderSurface surface;
    surface.height = 100;
    surface.backBuffer = c.backBuffer;
    D3D12RenderTargetSet targets = {};
    targets.color[0] = &surface;
    targets.count = 1;
    // The target has to be set before the viewport, because its height and back-buffer flag decide
    // how the rectangle is flipped.
    m_State->SetRenderTargetsState(targets);
    m_State->SetViewport(c.given);
    const D3D12DrawState& state = m_State->GetDrawState();
    EXPECT_EQ(0, std::memcmp(&c.expected, &state.viewport, sizeof(D3D12Rect)));
    // No scissor has been set yet, so it must equal the viewport.
    EXPECT_EQ(0, std::memcmp(&c.expected, &state.scissor, sizeof(D3D12Rect)));
    m_State->SetScissorRect(RectInt(0, 0, 10, 10));
    // With a scissor rectangle of its own in place, a new viewport must no longer move the
    // scissor.
    m_State->SetViewport(RectInt(1, 1, 5, 5));
    // On the back buffer y becomes 100 - 0 - 10 = 90; elsewhere it stays 0.
    const D3D12Rect scissor = { 0, c.backBuffer ? 90 : 0, 10, 10 };
    EXPECT_EQ(0, std::memcmp(&scissor, &m_State->GetDrawState().scissor, sizeof(D3D12Rect)));
}

// Bottom-up on a back buffer 100 high: y' = 100 - y - height, cut at the top edge.
INSTANTIATE_TEST_SUITE_P(Cases, D3D12BindingRects, ::testing::Values(
    RectCase{ false, RectInt(3, 10, 50, 20), D3D12Rect{ 3, 10, 50, 20 } },
    RectCase{ true, RectInt(3, 10, 50, 20), D3D12Rect{ 3, 70, 50, 20 } },
    RectCase{ true, RectInt(0, -10, 50, 120), D3D12Rect{ 0, 0, 50, 110 } }));

TEST_F(D3D12ResourceBindingStateTest, ConstantBufferSlotsComeFromTheDeclaredBuffersOfEachStage)
{
    D3D12ConstantBufferManager buffers;
    // The only record the manager holds: the name together with 64 bytes.
    D3D12ConstantBuffer* record = buffers.GetConstantBuffer(ResolveGpuProgramParamName("Globals"), 64);
    ASSERT_NE(nullptr, record);
    GpuProgramParameters params;
    // Declares the 64-byte buffer at slot 3, which matches the record above.
    params.SetConstantBufferBindIndex(params.AddConstantBuffer("Globals", 64), 3);
    params.SetConstantBufferBindIndex(params.AddConstantBuffer("Globals", 128), 4);   // no record of that size
    std::unique_ptr<D3D12GpuProgram> vertex(Program(16, 0, 2, 0, 0));
    std::unique_ptr<D3D12GpuProgram> pixel(Program(18, 0, 0, 0, 0));
    // The values outside buffers and both buffers' values: none, each list ended by position -1.
    const int32_t values[3] = { -1, -1, -1 };
    // The parameters and values belong to the vertex program alone; the pixel program declares no
    // buffers.
    const D3D12StageProgram programs[kD3D12StageCount] = { { vertex.get(), &params, reinterpret_cast<const uint8_t*>(values) },
                                                           { pixel.get(), nullptr, nullptr } };
    m_State->SetShadersThreadable(programs);
    // Works from the programs just set, so it has to follow SetShadersThreadable.
    m_State->ResolveConstantBuffers(buffers);
    const D3D12ResourceBindings& bindings = m_State->GetBindings();
    EXPECT_EQ(record, bindings.stages[kVertex].constantBuffers[3]);
    // The name matches but 128 bytes does not, so the slot stays empty rather than taking the
    // smaller buffer.
    EXPECT_EQ(nullptr, bindings.stages[kVertex].constantBuffers[4]);
    for (int slot : { 0, 1, 2, 5, 15 })
        EXPECT_EQ(nullptr, bindings.stages[kVertex].constantBuffers[slot]) << slot;
    // Slot 3 is filled per stage: the vertex stage's record must not show up here.
    EXPECT_EQ(nullptr, bindings.stages[kPixel].constantBuffers[3]);
}

TEST_F(D3D12ResourceBindingStateTest, RandomWriteTargetsTakeTheirViewsAndClearToTheNullView)
{
    EXPECT_FALSE(m_State->HasRandomWriteTargets());
    m_State->SetRandomWriteTargetBuffer(1, 7);
    // Texture 42 is unknown. It gets the null view without an error, which the later count of a
    // single error confirms.
    m_State->SetRandomWriteTargetTexture(2, 42);
    EXPECT_TRUE(m_State->HasRandomWriteTargets());
    // A reference to the live bindings, so the checks further down see each later change.
    const D3D12ResourceBindings& bindings = m_State->GetBindings();
    EXPECT_EQ(2007u, bindings.unorderedAccess[1].ptr);
    EXPECT_EQ(3007u, reinterpret_cast<uintptr_t>(bindings.unorderedAccessResources[1]));
    EXPECT_EQ(kNulls.unorderedAccess.ptr, bindings.unorderedAccess[2].ptr);
    EXPECT_EQ(nullptr, bindings.unorderedAccessResources[2]);
    // Slot 8 is past the last random-write slot and is refused with an error.
    m_State->SetRandomWriteTargetTexture(8, 5);
    EXPECT_EQ(1u, Errors().size());
    // A texture made for random writes takes its view; one made without it the null view.
    m_State->SetRandomWriteTargetTexture(3, 5);
    EXPECT_EQ(2005u, bindings.unorderedAccess[3].ptr);
    EXPECT_EQ(3005u, reinterpret_cast<uintptr_t>(bindings.unorderedAccessResources[3]));
    // The last argument leaves the random-write descriptor zero, although the texture can still be
    // found.
    m_Resources.Add(false, 9, &m_Sampler, false);
    m_State->SetRandomWriteTargetTexture(4, 9);
    EXPECT_EQ(kNulls.unorderedAccess.ptr, bindings.unorderedAccess[4].ptr);
    EXPECT_EQ(nullptr, bindings.unorderedAccessResources[4]);
    // Asserted, not just expected, because the next line reads the second entry.
    ASSERT_EQ(2u, Errors().size());
    EXPECT_EQ("d3d12: texture 9 is set as random-write target without being made for random writes", Errors()[1]);
    m_State->ClearRandomWriteTargets();
    EXPECT_FALSE(m_State->HasRandomWriteTargets());
    EXPECT_EQ(kNulls.unorderedAccess.ptr, bindings.unorderedAccess[1].ptr);
    EXPECT_EQ(nullptr, bindings.unorderedAccessResources[1]);
}

TEST_F(D3D12ResourceBindingStateTest, ATextureOrBufferThatGoesAwayIsWrittenAndReadNoMore)
{
    // A second writable texture, whose entry must survive when texture 5 and buffer 7 go.
    m_Resources.Add(false, 8, &m_Sampler);
    m_State->SetRandomWriteTargetTexture(0, 5);
    m_State->SetRandomWriteTargetTexture(1, 8);
    m_State->SetRandomWriteTargetBuffer(2, 7);
    // The same buffer is put in two stages as well as a random-write slot, so that forgetting it
    // has to search all of these.
    m_State->BindComputeBufferToStage(kVertex, 3, 7);
    m_State->BindComputeBufferToStage(kPixel, 4, 7);
    m_State->BindTexture(kPixel, 5, 0, 5);
    const D3D12ResourceBindings& bindings = m_State->GetBindings();
    EXPECT_EQ(1007u, View(kVertex, 3));

    // Texture 5 goes: its random-write entry only; it may still be sampled until it is unbound.
    m_State->ForgetRandomWriteTexture(5);
    EXPECT_EQ(kNulls.unorderedAccess.ptr, bindings.unorderedAccess[0].ptr);
    EXPECT_EQ(nullptr, bindings.unorderedAccessResources[0]);
    EXPECT_EQ(2008u, bindings.unorderedAccess[1].ptr);
    EXPECT_EQ(2007u, bindings.unorderedAccess[2].ptr);
    EXPECT_EQ(1005u, View(kPixel, 5));

    // Buffer 7 goes: its random-write entry and both stages' slots.
    m_State->ForgetComputeBuffer(7);
    EXPECT_EQ(kNulls.unorderedAccess.ptr, bindings.unorderedAccess[2].ptr);
    EXPECT_EQ(nullptr, bindings.unorderedAccessResources[2]);
    EXPECT_EQ(kNulls.view.ptr, View(kVertex, 3));
    EXPECT_EQ(nullptr, bindings.stages[kVertex].viewResources[3]);
    EXPECT_EQ(kNulls.view.ptr, View(kPixel, 4));
    EXPECT_EQ(2008u, bindings.unorderedAccess[1].ptr);
    // Texture 8 in slot 1 is enough to keep this true.
    EXPECT_TRUE(m_State->HasRandomWriteTargets());
    // Nothing names the empty identifiers.
    m_State->ForgetRandomWriteTexture(0);
    m_State->ForgetComputeBuffer(0);
    EXPECT_EQ(2008u, bindings.unorderedAccess[1].ptr);
    // Forgetting an identifier that is bound nowhere is not an error.
    EXPECT_TRUE(Errors().empty());
}
}
