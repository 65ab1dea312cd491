/*
 * These tests record draws, clears and dispatches on a real device and check what reached the
 * pixels, the descriptor heaps, the pipeline caches and the resource states. A shared fixture
 * builds the caches, descriptor heaps and default bindings, and hands them to the submission by
 * pointer before a test asks for its context. A test then fills a draw or dispatch state, applies
 * it, records the call, submits, and reads results back after the GPU has finished. Counters such
 * as the heaps' used descriptors, the render target changes and the cached pipelines tell whether
 * work was repeated or reused. One test drives the heap pool by itself with fence values of its
 * own, and the dispatch test runs a compute program assembled from tokens.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DrawingTest.h"

#include <functional>
#include <memory>

namespace
{
// Side of the square targets. The expected 2,016 covered pixels follow from it as 64 * 63 / 2, so
// changing the side means counting again.
const int kSize = 64;

// Owns the objects that the submission reaches through m_Resources. They are lent as plain
// pointers, so they have to live until TearDown has reset the submission.
class D3D12StateApplicationTest : public D3D12DrawingTest
{
protected:
    void SetUp() override
    {
        // The base class goes first: the device and the submission used below come from it.
        D3D12DrawingTest::SetUp();
        m_Caches.reset(new D3D12DeviceObjectCaches(m_Device, GetSystemD3D12Library().serializeRootSignature));
        m_TargetViews.reset(new D3D12DescriptorHeap(m_Device, 8, D3D12_DESCRIPTOR_HEAP_TYPE_RTV, false));
        m_DepthViews.reset(new D3D12DescriptorHeap(m_Device, 1, D3D12_DESCRIPTOR_HEAP_TYPE_DSV, false));
        // Slot 3 of the four is kept for the null constant-buffer view; the tests write their
        // texture views from slot 0 on.
        m_Views.reset(new D3D12DescriptorHeap(m_Device, 4, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, false));
        m_Samplers.reset(new D3D12DescriptorHeap(m_Device, 1, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, false));

        // A 256-byte buffer of zeroes stands for the device's null constant-buffer view.
        ID3D12Resource* zeroes = CreateResource(D3D12_HEAP_TYPE_DEFAULT, BufferResourceDesc(256, D3D12_RESOURCE_FLAG_NONE, 0), D3D12_RESOURCE_STATE_COMMON);
        ASSERT_NE(nullptr, zeroes);
        // D3D12 wants a constant-buffer view's size to be a multiple of 256, so 256 is the
        // smallest view there can be.
        const D3D12_CONSTANT_BUFFER_VIEW_DESC nullView = { zeroes->GetGPUVirtualAddress(), 256 };
        m_Device->CreateConstantBufferView(&nullView, m_Views->GetCpuHandle(3));

        D3D12_SAMPLER_DESC point = {};
        point.Filter = D3D12_FILTER_MIN_MAG_MIP_POINT;
        point.AddressU = point.AddressV = point.AddressW = D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
        // Left at zero from the initialiser, this would clamp sampling to the most detailed mip
        // level.
        point.MaxLOD = 1000.0f;
        m_Device->CreateSampler(&point, m_Samplers->GetCpuHandle(0));

        m_Resources.device = m_Device;
        m_Resources.caches = m_Caches.get();
        m_Resources.viewHeaps = &m_Submission->GetViewHeaps();
        m_Resources.samplerHeaps = &m_Submission->GetSamplerHeaps();
        m_Resources.renderTargetViews = m_TargetViews.get();
        m_Resources.depthStencilViews = m_DepthViews.get();
        m_Resources.nullConstantBufferView = m_Views->GetCpuHandle(3);
        m_Resources.stats = &m_Stats;
        m_Stats.recording = true;
        // The submission gets the address of m_Resources, so the structure is filled in completely
        // before this call.
        m_Submission->SetContextResources(&m_Resources);

        m_Vertex = Builtin(kD3D12BuiltinBlitVertex);
        m_Pixel = Builtin(kD3D12BuiltinBlitPixel);
        // Slots that a test does not set hold zero handles and null resources. A test fills the
        // slots that its layout counts.
        std::memset(&m_Bindings, 0, sizeof(m_Bindings));
    }
    void TearDown() override
    {
        // The submission goes before the caches, because it was given a pointer to them through
        // m_Resources. Both go before the base class tears down the device that they were made
        // with.
        m_Submission.reset();
        m_Caches.reset();
        // Resource states are kept outside the fixture and looked up by resource pointer, so the
        // entries of this test's surfaces are taken out here, while the pointers still name them.
        for (ID3D12Resource* resource : m_Surfaces)
            RemoveGlobalResourceState(resource);
        D3D12DrawingTest::TearDown();
    }

    static D3D12BytecodeRecord Builtin(int index)
    {
        const D3D12ShaderBytecode code = GetBuiltinShaderBytecode(index);
        return D3D12BytecodeRecord{ code.data, code.size };
    }

    // An RGBA8 surface of the size that can be drawn into and sampled.
    D3D12RenderSurface MakeSurface(UINT width, UINT height)
    {
        D3D12RenderSurface surface;
        surface.resource = CreateRenderTarget(width, height, D3D12_RESOURCE_STATE_COMMON);
        // The two formats give two render target views of one resource. A draw state without
        // kSRGBWrite writes through the linear one, where 0.2 is stored as 51; sRGB encoding would
        // store about 124.
        surface.linearFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
        surface.viewFormat = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
        m_Surfaces.push_back(surface.resource);
        return surface;
    }

    // Everything drawn into the one target, through the blit programs over POSITION and
    // TEXCOORD0 with the layout of the given counts in the pixel stage.
    D3D12DrawState DrawInto(const D3D12RenderSurface* target, int width, int height, int views = 1, int buffers = 0)
    {
        D3D12DrawState state;
        // Zero means no flags, no depth target and no bindings counted for any stage; the lines
        // below set what differs from that.
        std::memset(&state, 0, sizeof(state));
        state.layoutKey.resourceViews[kD3D12StagePixel] = static_cast<uint8_t>(views);
        state.layoutKey.constantBuffers[kD3D12StagePixel] = static_cast<uint8_t>(buffers);
        state.layoutKey.samplers[kD3D12StagePixel] = 1;
        // This assignment replaces the whole key, so the programs and the declaration have to be
        // set after it.
        state.pipelineKey = MakeD3D12GraphicsPipelineKey();
        // The key holds the addresses of the fixture's records, not their bytes. A test that
        // assigns to m_Pixel therefore changes the program of each state that points to it.
        state.pipelineKey.programs[kD3D12StageVertex] = &m_Vertex;
        state.pipelineKey.programs[kD3D12StagePixel] = &m_Pixel;
        // The key takes the element array's address as the declaration's identity. No
        // VertexDeclaration lives there, so the pointer can be compared but not read through; the
        // layout itself travels in inputLayout.
        state.pipelineKey.vertexDeclaration = reinterpret_cast<const VertexDeclaration*>(&m_Elements);
        state.inputLayout = { m_Elements, 2 };
        // Only the pointer is stored, so the caller's surface has to outlive the returned state.
        state.targets.color[0] = target;
        state.targets.count = 1;
        state.viewport = state.scissor = D3D12Rect{ 0, 0, width, height };
        return state;
    }

    // The pipeline is built at the first use of its key, and the driver's own pipeline at the
    // first draw: the driver keeps a block of each, which the leak checker does not look at.
    bool Apply(D3D12CommandContext& context, const D3D12DrawState& state)
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        // The result is kept in a variable so that leak checking is switched on again before the
        // return.
        const bool applied = context.ApplyDrawState(state, &m_Bindings);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        return applied;
    }
    static void Draw(ID3D12GraphicsCommandList* list, UINT vertices)
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        list->DrawInstanced(vertices, 1, 0, 0);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    std::unique_ptr<D3D12DeviceObjectCaches> m_Caches;
    std::unique_ptr<D3D12DescriptorHeap>     m_TargetViews, m_DepthViews, m_Views, m_Samplers;
    // Resources whose global state entries TearDown removes. A test that registers a state by hand
    // adds its resource here too.
    std::vector<ID3D12Resource*>             m_Surfaces;
    D3D12ContextResources                    m_Resources;
    GfxDeviceStats                           m_Stats;
    D3D12BytecodeRecord                      m_Vertex, m_Pixel;
    D3D12ResourceBindings                    m_Bindings;
    // One vertex is five floats: the position takes bytes 0 to 11 and the texture coordinate bytes
    // 12 to 19, so vertex buffers need a stride of 20.
    const D3D12_INPUT_ELEMENT_DESC m_Elements[2] = {
        { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
        { "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
    };
};

TEST_F(D3D12StateApplicationTest, ATriangleDrawnThroughTheAppliedStateCoversThePixelsOfTheTopLeftRule)
{
    // A 1x1 texture cleared to (1, 0.2, 0, 1) through the state application, then a triangle
    // sampling it over a 64x64 target cleared to blue. The triangle's corners are the pixel
    // corners (0, 0), (64, 0) and (0, 64): a pixel centre (x + 0.5, y + 0.5) is inside when
    // x + y + 1 < 64, and a centre on the long edge (x + y = 63) lies on a bottom-right edge,
    // which the top-left rule leaves out. Counted by hand: 1 + 2 + ... + 63 = 2,016 pixels.
    const D3D12RenderSurface texture = MakeSurface(1, 1);
    const D3D12RenderSurface target = MakeSurface(kSize, kSize);
    ASSERT_NE(nullptr, texture.resource);
    ASSERT_NE(nullptr, target.resource);
    m_Device->CreateShaderResourceView(texture.resource, nullptr, m_Views->GetCpuHandle(0));
    // A binding has two parts: the view goes into the descriptor table, and the resource behind it
    // tells the draw what to make readable.
    m_Bindings.stages[kD3D12StagePixel].views[0] = m_Views->GetCpuHandle(0);
    m_Bindings.stages[kD3D12StagePixel].viewResources[0] = texture.resource;
    m_Bindings.stages[kD3D12StagePixel].samplers[0] = m_Samplers->GetCpuHandle(0);

    const float kTexel[4] = { 1.0f, 0.2f, 0.0f, 1.0f };
    const float kBlue[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    // The clear takes its target from a draw state, so the texture is bound here as a 1x1 render
    // target. The draw that samples it later has to bring it back to a readable state.
    EXPECT_TRUE(context.Clear(DrawInto(&texture, 1, 1), 1, kTexel, 1.0f, 0));
    const D3D12DrawState state = DrawInto(&target, kSize, kSize);
    EXPECT_TRUE(context.Clear(state, 1, kBlue, 1.0f, 0));

    // In clip space (-1, 1) is the target's top left, so the corners land on (0, 0), (64, 0) and
    // (0, 64), clockwise on screen, which D3D takes as front-facing by default. Every texture
    // coordinate is 0, as the texture has a single texel.
    const float kVertices[3][5] = { { -1, 1, 0, 0, 0 }, { 1, 1, 0, 0, 0 }, { -1, -1, 0, 0, 0 } };
    // D3D12 requires a resource in an upload heap to be created in the generic read state.
    ID3D12Resource* buffer = CreateResource(D3D12_HEAP_TYPE_UPLOAD, BufferResourceDesc(sizeof(kVertices), D3D12_RESOURCE_FLAG_NONE, 0),
                                            D3D12_RESOURCE_STATE_GENERIC_READ);
    ASSERT_NE(nullptr, buffer);
    void* mapped = nullptr;
    ASSERT_EQ(S_OK, buffer->Map(0, nullptr, &mapped));
    std::memcpy(mapped, kVertices, sizeof(kVertices));
    buffer->Unmap(0, nullptr);
    const D3D12_VERTEX_BUFFER_VIEW vertices = { buffer->GetGPUVirtualAddress(), sizeof(kVertices), 20 };

    ASSERT_TRUE(Apply(context, state));
    ID3D12GraphicsCommandList* list = context.GetCommandList();
    // The topology and the vertex buffer are not handed over with the draw state, so the test sets
    // them on the list itself, before the draw.
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    list->IASetVertexBuffers(0, 1, &vertices);
    Draw(list, 3);
    // The transition goes through the context, which knows the state the draw left the target in,
    // and has to be recorded before the copy that reads the target.
    context.TransitionResource(target.resource, D3D12_RESOURCE_STATE_COPY_SOURCE);
    ID3D12Resource* readback = CopyToReadback(list, target.resource, kSize, kSize);
    // The readback memory holds the pixels only once the GPU has run the copy, hence the wait
    // before reading.
    ASSERT_TRUE(m_Submission->SubmitContextAndWait(context));

    const std::vector<uint8_t> pixels = ReadPixels(readback, kSize, kSize);
    ASSERT_EQ(static_cast<size_t>(kSize * kSize * 4), pixels.size());
    // The target is written through its linear view: 0.2 * 255 = 51.
    const uint8_t kInside[4] = { 255, 51, 0, 255 };
    const uint8_t kOutside[4] = { 0, 0, 255, 255 };
    int covered = 0, wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* pixel = &pixels[(y * kSize + x) * 4];
            // The two counts check different things: covered would accept the right number of
            // pixels in the wrong places, while wrong tests each position. In row 0 the pixels x =
            // 0 to 62 are inside and x = 63 is outside, since 0 + 63 is not below 63.
            covered += std::memcmp(pixel, kInside, 4) == 0;
            wrong += std::memcmp(pixel, x + y < 63 ? kInside : kOutside, 4) != 0;
        }
    EXPECT_EQ(2016, covered);
    EXPECT_EQ(0, wrong);
}

TEST_F(D3D12StateApplicationTest, TheSameTargetsTwiceAreBoundOnceAndSRGBWritesBindThemAgain)
{
    const D3D12RenderSurface target = MakeSurface(kSize, kSize);
    ASSERT_NE(nullptr, target.resource);
    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    D3D12DrawState state = DrawInto(&target, kSize, kSize, 0);
    // The layout counts no views, and the state is expected to apply with null bindings; this test
    // looks at the targets alone.
    EXPECT_TRUE(context.ApplyDrawState(state, nullptr));
    EXPECT_TRUE(context.ApplyDrawState(state, nullptr));
    EXPECT_EQ(1, m_Stats.renderTargetChanges);
    // The same surface now needs its other view, so the targets count as changed although the
    // resource is the same.
    state.flags |= D3D12DrawState::kSRGBWrite;
    EXPECT_TRUE(context.ApplyDrawState(state, nullptr));
    EXPECT_EQ(2, m_Stats.renderTargetChanges);

    // A clear binds the targets as a draw does: the draw after it binds nothing.
    const float kBlack[4] = { 0, 0, 0, 1 };
    // Dropping the flag makes the targets differ from those bound last, so the clear accounts for
    // the third change and the draw after it adds none.
    state.flags &= ~D3D12DrawState::kSRGBWrite;
    EXPECT_TRUE(context.Clear(state, 1, kBlack, 1.0f, 0));
    EXPECT_TRUE(context.ApplyDrawState(state, nullptr));
    EXPECT_EQ(3, m_Stats.renderTargetChanges);
    // Setting the flag again gives the fourth change. The other surface, equal in size and
    // formats, gives the fifth, so targets are told apart by more than their description.
    state.flags |= D3D12DrawState::kSRGBWrite;
    EXPECT_TRUE(context.ApplyDrawState(state, nullptr));
    const D3D12RenderSurface other = MakeSurface(kSize, kSize);
    state.targets.color[0] = &other;
    EXPECT_TRUE(context.ApplyDrawState(state, nullptr));
    EXPECT_EQ(5, m_Stats.renderTargetChanges);

    // A clear of an empty viewport records nothing.
    const float kColor[4] = { 1, 1, 1, 1 };
    state.viewport = D3D12Rect{ 0, 0, 0, 0 };
    // False means that nothing was recorded. The colour targets are still valid here, so it is the
    // empty viewport that stops the clear, before it binds any target.
    EXPECT_FALSE(context.Clear(state, 1, kColor, 1.0f, 0));
    EXPECT_EQ(5, m_Stats.renderTargetChanges);
    ASSERT_TRUE(m_Submission->SubmitContextAndWait(context));
}

TEST_F(D3D12StateApplicationTest, ThreeTexturesAndTwoConstantBuffersTakeFiveConsecutiveViewDescriptors)
{
    const D3D12RenderSurface target = MakeSurface(kSize, kSize);
    const D3D12RenderSurface texture = MakeSurface(1, 1);
    ASSERT_NE(nullptr, texture.resource);
    m_Device->CreateShaderResourceView(texture.resource, nullptr, m_Views->GetCpuHandle(0));
    D3D12ResourceBindings::Stage& pixel = m_Bindings.stages[kD3D12StagePixel];
    // One texture fills all three slots on purpose: descriptors are counted by slot, so repeated
    // views are not merged.
    for (int slot = 0; slot < 3; ++slot)
    {
        pixel.views[slot] = m_Views->GetCpuHandle(0);
        pixel.viewResources[slot] = texture.resource;
    }
    pixel.samplers[0] = m_Samplers->GetCpuHandle(0);
    D3D12ConstantBufferManager buffers;
    pixel.constantBuffers[0] = buffers.GetConstantBuffer(1, 64);
    pixel.constantBuffers[1] = buffers.GetConstantBuffer(2, 300);
    ASSERT_NE(nullptr, pixel.constantBuffers[1]);

    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    const D3D12DrawState state = DrawInto(&target, kSize, kSize, 3, 2);
    ASSERT_TRUE(Apply(context, state));
    // The heaps are read from the applied state because the context picks them while applying.
    D3D12DescriptorHeap* views = context.GetAppliedDrawState().viewHeap;
    D3D12DescriptorHeap* samplers = context.GetAppliedDrawState().samplerHeap;
    ASSERT_NE(nullptr, views);
    ASSERT_NE(nullptr, samplers);
    // Three textures and two constant buffers share one heap, 3 + 2 = 5. The sampler is counted
    // apart, since D3D12 keeps samplers in heaps of their own type.
    EXPECT_EQ(5u, views->GetUsed());
    EXPECT_EQ(1u, samplers->GetUsed());
    const uint64_t first = pixel.constantBuffers[0]->gpuAddress;
    const uint64_t second = pixel.constantBuffers[1]->gpuAddress;
    EXPECT_NE(0u, first);
    // Constant-buffer addresses have to be multiples of 256 in D3D12. The first buffer's 64 bytes
    // therefore occupy a full 256, and the second buffer cannot begin before first + 256.
    EXPECT_EQ(0u, first % 256);
    EXPECT_GE(second, first + 256);
    // Applying the state uploaded the values and cleared the mark, which is what lets the next
    // draw reuse the copy.
    EXPECT_FALSE(pixel.constantBuffers[0]->changed);

    // The next draw takes the five after them; buffers that did not change keep their copies,
    // a changed one is uploaded again.
    pixel.constantBuffers[1]->changed = true;
    ASSERT_TRUE(Apply(context, state));
    EXPECT_EQ(views, context.GetAppliedDrawState().viewHeap);
    // One changed buffer costs a complete new set, 5 + 5 = 10, because a table is a run of
    // consecutive descriptors. The sampler table is taken anew along with it, 1 + 1 = 2.
    EXPECT_EQ(10u, views->GetUsed());
    EXPECT_EQ(2u, samplers->GetUsed());
    EXPECT_EQ(first, pixel.constantBuffers[0]->gpuAddress);
    // The changed buffer gets a new address rather than being overwritten: the first draw has not
    // run on the GPU yet and still has to read the old values.
    EXPECT_NE(second, pixel.constantBuffers[1]->gpuAddress);
    ASSERT_TRUE(m_Submission->SubmitContextAndWait(context));
    // The textures the tables name were made readable.
    EXPECT_EQ(D3D12_RESOURCE_STATE_GENERIC_READ, GetGlobalResourceState(texture.resource));
}

TEST_F(D3D12StateApplicationTest, ADrawBindingWhatTheDrawBeforeBoundReadsItsTablesAnythingElseTakesNewOnes)
{
    const D3D12RenderSurface target = MakeSurface(kSize, kSize);
    const D3D12RenderSurface texture = MakeSurface(1, 1);
    const D3D12RenderSurface other = MakeSurface(1, 1);
    ASSERT_NE(nullptr, other.resource);
    m_Device->CreateShaderResourceView(texture.resource, nullptr, m_Views->GetCpuHandle(0));
    m_Device->CreateShaderResourceView(other.resource, nullptr, m_Views->GetCpuHandle(1));
    D3D12ResourceBindings::Stage& pixel = m_Bindings.stages[kD3D12StagePixel];
    D3D12ConstantBufferManager buffers;
    // The fixture's sampler heap has a single slot, already taken by the point sampler, so the
    // second sampler comes from an allocator of its own.
    D3D12CpuDescriptorAllocator allocator(m_Device, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    D3D12CpuDescriptorAllocator::Descriptor bilinear = allocator.Allocate();
    // A zero handle means that the allocation failed.
    ASSERT_NE(0u, bilinear.handle.ptr);
    D3D12_SAMPLER_DESC filtered = {};
    filtered.Filter = D3D12_FILTER_MIN_MAG_MIP_LINEAR;
    filtered.AddressU = filtered.AddressV = filtered.AddressW = D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    filtered.MaxLOD = 1000.0f;
    m_Device->CreateSampler(&filtered, bilinear.handle);
    // What each case changes from one view of the texture, one sampler and one unchanged buffer.
    struct Case
    {
        // Names the case in the failure messages, as all the cases share one loop.
        const char* change;
        int         views, samplers;   // descriptors the draw after the change takes
        std::function<void()> apply;
    };
    // The expected counts are all or nothing. A full set is one texture plus one buffer, 2 views,
    // and 1 sampler; changing any single part takes the full set again, so a new sampler also
    // costs two view descriptors.
    const Case cases[] = {
        {"nothing", 0, 0, [] {}},
        {"the buffer's values", 2, 1, [&] { pixel.constantBuffers[0]->changed = true; }},
        {"the view", 2, 1, [&] { pixel.views[0] = m_Views->GetCpuHandle(1); }},
        {"the view's resource", 2, 1, [&] { pixel.viewResources[0] = other.resource; }},
        {"the sampler", 2, 1, [&] { pixel.samplers[0] = bilinear.handle; }},
        {"a descriptor given back", 2, 1, [&] {
             // Nothing bound changes here, yet new tables are expected. A handle that was given
             // back can be handed out again with other contents, so equal handles no longer prove
             // equal descriptors once something has been freed.
             D3D12CpuDescriptorAllocator::Descriptor descriptor = allocator.Allocate();
             allocator.Free(descriptor);
         }},
    };
    // Gives the sampler descriptor back even when a failed ASSERT leaves the test early. It is
    // declared after the allocator and the descriptor that it refers to, so it is destroyed before
    // them.
    struct FreeBilinear
    {
        D3D12CpuDescriptorAllocator&             allocator;
        D3D12CpuDescriptorAllocator::Descriptor& descriptor;
        ~FreeBilinear() { allocator.Free(descriptor); }
    } freeBilinear{allocator, bilinear};
    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    const D3D12DrawState state = DrawInto(&target, kSize, kSize, 1, 1);
    for (const Case& c : cases)
    {
        // Each case starts from the same bindings, undoing what the case before changed.
        pixel.views[0] = m_Views->GetCpuHandle(0);
        pixel.viewResources[0] = texture.resource;
        pixel.samplers[0] = m_Samplers->GetCpuHandle(0);
        pixel.constantBuffers[0] = buffers.GetConstantBuffer(1, 64);
        ASSERT_TRUE(Apply(context, state)) << c.change;
        D3D12DescriptorHeap* views = context.GetAppliedDrawState().viewHeap;
        D3D12DescriptorHeap* samplers = context.GetAppliedDrawState().samplerHeap;
        // The counts are compared with what the first draw left, so descriptors taken before it do
        // not matter.
        const UINT viewsUsed = views->GetUsed();
        const UINT samplersUsed = samplers->GetUsed();
        // The texture is drawn into between the draws: a kept table's texture is made readable
        // again.
        context.TransitionResource(texture.resource, D3D12_RESOURCE_STATE_RENDER_TARGET);
        c.apply();
        ASSERT_TRUE(Apply(context, state)) << c.change;
        EXPECT_EQ(views, context.GetAppliedDrawState().viewHeap) << c.change;
        EXPECT_EQ(viewsUsed + static_cast<UINT>(c.views), views->GetUsed()) << c.change;
        EXPECT_EQ(samplersUsed + static_cast<UINT>(c.samplers), samplers->GetUsed()) << c.change;
        ASSERT_TRUE(m_Submission->SubmitContextAndWait(context));
        // In the resource case the second draw names the other texture, so nothing makes this one
        // readable again and its state is not checked. In the view case the resource is unchanged,
        // so the check still runs.
        if (pixel.viewResources[0] == texture.resource)
        {
            EXPECT_EQ(D3D12_RESOURCE_STATE_GENERIC_READ, GetGlobalResourceState(texture.resource)) << c.change;
        }
    }
}

TEST_F(D3D12StateApplicationTest, ADrawWithoutAPipelineStateIsSkippedAndReportedOnce)
{
    const D3D12RenderSurface target = MakeSurface(kSize, kSize);
    const uint8_t garbage[64] = {};
    // Sixty-four zero bytes are no shader container, so creating the pipeline fails. m_Pixel is
    // replaced in place because the draw state points at that record.
    m_Pixel = D3D12BytecodeRecord{ garbage, sizeof(garbage) };
    m_Bindings.stages[kD3D12StagePixel].samplers[0] = m_Samplers->GetCpuHandle(0);
    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    const D3D12DrawState state = DrawInto(&target, kSize, kSize);
    EXPECT_FALSE(Apply(context, state));
    // The second attempt has to fail as well but add no console line, so the refusal must be
    // remembered for this key.
    EXPECT_FALSE(Apply(context, state));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: could not create a pipeline state object ["));
    ASSERT_TRUE(m_Submission->SubmitContextAndWait(context));
}

TEST_F(D3D12StateApplicationTest, TheFramesEndKeepsPipelinesInTheMainMapAndTakesThemAwayWithTheirPrograms)
{
    D3D12ConstantBufferManager buffers;
    // Gives the frame's end its two objects: FinishFrame merges the new pipelines in the caches
    // and marks the constant buffers as changed.
    m_Submission->SetFrameObjects(m_Caches.get(), &buffers);
    const D3D12RenderSurface target = MakeSurface(kSize, kSize);
    const D3D12RenderSurface texture = MakeSurface(1, 1);
    m_Device->CreateShaderResourceView(texture.resource, nullptr, m_Views->GetCpuHandle(0));
    D3D12ResourceBindings::Stage& pixel = m_Bindings.stages[kD3D12StagePixel];
    pixel.views[0] = m_Views->GetCpuHandle(0);
    pixel.samplers[0] = m_Samplers->GetCpuHandle(0);
    pixel.constantBuffers[0] = buffers.GetConstantBuffer(1, 16);

    // The pixel program as the engine makes it: counts, then the code.
    const D3D12ShaderBytecode code = GetBuiltinShaderBytecode(kD3D12BuiltinBlitPixel);
    std::vector<uint8_t> data = { 1, 1, 1, 1, 0 };
    data.insert(data.end(), code.data, code.data + code.size);
    D3D12GpuProgram* program = CreateD3D12GpuProgram(18, data.data(), data.size(), 3, &buffers, nullptr);
    ASSERT_NE(nullptr, program);
    D3D12DrawState state = DrawInto(&target, kSize, kSize, 1, 1);
    // The key now points at the record inside the program. A pipeline cached under that address
    // must not outlive the program, which is why the two have to go together.
    state.pipelineKey.programs[kD3D12StagePixel] = &program->GetBytecode();

    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    ASSERT_TRUE(Apply(context, state));
    ASSERT_TRUE(Apply(context, state));
    const ID3D12PipelineState* pipeline = context.GetAppliedDrawState().pipelineState;
    // A pipeline made during the frame waits among the added ones until the frame ends. Two draws
    // with one key still make one pipeline.
    EXPECT_EQ(0u, m_Caches->GetGraphicsPipelines().GetMainCount());
    EXPECT_EQ(1u, m_Caches->GetGraphicsPipelines().GetAddedCount());
    EXPECT_FALSE(pixel.constantBuffers[0]->changed);

    // A compute pipeline refused for its code, cached as refused until the code goes.
    D3D12ComputeBytecode* compute = new D3D12ComputeBytecode{ std::vector<uint8_t>(16, 0) };
    D3D12ComputePipelineKey computeKey = {};
    computeKey.rootSignature = m_Caches->GetRootSignature(D3D12RootSignatureKey{})->signature;
    // The key holds the address of the code's bytes, so the cached entry has a meaning only while
    // that code lives.
    computeKey.bytecode = compute->code.data();
    computeKey.bytecodeLength = compute->code.size();
    EXPECT_EQ(nullptr, m_Caches->GetComputePipelineState(computeKey));
    // The null result is counted as an entry, which saves asking the runtime again for the same
    // code.
    EXPECT_EQ(1u, m_Caches->GetComputePipelineCount());

    m_Submission->SubmitCurrentContext();
    m_Submission->FinishFrame();
    EXPECT_EQ(1u, m_Caches->GetGraphicsPipelines().GetMainCount());
    EXPECT_EQ(0u, m_Caches->GetGraphicsPipelines().GetAddedCount());
    EXPECT_TRUE(pixel.constantBuffers[0]->changed);   // uploaded anew in the next frame
    D3D12CommandContext& next = *m_Submission->GetCurrentContext();
    ASSERT_TRUE(Apply(next, state));
    // The pipeline is found again after its move to the main map: the same pointer, not a rebuilt
    // pipeline.
    EXPECT_EQ(pipeline, next.GetAppliedDrawState().pipelineState);

    // Destroyed with the next value: the GPU passes it two frames' ends later.
    D3D12DeferredRelease::AddGraphicsProgram(program, m_Submission->GetNextFenceValue());
    D3D12DeferredRelease::AddComputeBytecode(compute, m_Submission->GetNextFenceValue());
    m_Submission->SubmitCurrentContext();
    m_Submission->FinishFrame();
    m_Submission->FinishFrame();
    EXPECT_EQ(1u, m_Caches->GetGraphicsPipelineCount());
    m_Submission->FinishFrame();
    EXPECT_EQ(0u, m_Caches->GetGraphicsPipelineCount());
    // The refused compute entry goes with its code too, although it never held a pipeline.
    EXPECT_EQ(0u, m_Caches->GetComputePipelineCount());
    EXPECT_EQ(0u, D3D12DeferredRelease::GetPendingCount());
}

TEST_F(D3D12DeviceTest, AShaderVisibleHeapComesBackEmptyOnceTheGPUHasPassedItsValue)
{
    D3D12DescriptorHeapPool pool(m_Device, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, 16);
    D3D12DescriptorHeap* heap = pool.Get(16);
    ASSERT_NE(nullptr, heap);
    EXPECT_TRUE(heap->Take(10, nullptr, nullptr));
    // The heap may be reused once the GPU has passed value 5. Recycling at 4 leaves it waiting, so
    // the next Get has to create a second heap.
    pool.Retire(heap, 5);
    pool.Recycle(4);
    D3D12DescriptorHeap* other = pool.Get(1);
    EXPECT_NE(heap, other);
    pool.Retire(other, 6);
    // At 5 the first heap returns while the other, retired with 6, keeps waiting. Get therefore
    // has one heap to give, and its 10 taken descriptors are forgotten.
    pool.Recycle(5);
    EXPECT_EQ(heap, pool.Get(1));
    EXPECT_EQ(0u, heap->GetUsed());
    EXPECT_EQ(2u, pool.GetCreatedCount());
    pool.Retire(heap, 7);

    // A request beyond the pool's heap size of 16 gives null and one console line. Type 1 in that
    // message is the numeric value of D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER.
    EXPECT_EQ(nullptr, pool.Get(17));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: a draw needs 17 descriptors of type 1, more than a heap holds (16)"));
}
}

namespace
{
// cs_5_0, one thread: u0[0] = 0xBEEF, u0 a typed buffer of four-component unsigned integers.
// Tokens worked by hand: opcode in bits 0 to 10, controls from bit 11, length from bit 24;
// a write-masked operand of type 30 (unordered-access view) with one immediate index; an
// immediate of four components (type 4).
std::vector<uint8_t> StoringComputeProgram()
{
    // The 2 says four components, 0xF in bits 4 to 7 writes all of them, the type 30 starts at bit
    // 12 and the one index at bit 20: 0x11E0F2 in all.
    const uint32_t kMaskedView = 2 | (0xFu << 4) | (30u << 12) | (1u << 20);
    const uint32_t kImmediate4 = 2 | (4u << 12);
    // The lengths add up: 2 for version and count, then 1 + 4 + 4 + 13 + 1 = 25. The store takes
    // 13: its opcode, 2 for the view operand and its index, 5 for the address and 5 for the value.
    const uint32_t tokens[] = {
        0x00050050, 25,                                       // compute, model 5.0; 25 tokens
        0x0100086A,                                           // dcl_globalFlags refactoringAllowed
        0x0400089C, (30u << 12) | (1u << 20), 0, 0x4444,      // dcl_uav_typed_buffer (uint,uint,uint,uint) u0
        0x0400009B, 1, 1, 1,                                  // dcl_thread_group 1, 1, 1
        0x0D0000A4, kMaskedView, 0, kImmediate4, 0, 0, 0, 0, kImmediate4, 0xBEEF, 0, 0, 0,   // store_uav_typed
        0x0100003E,                                           // ret
    };
    static_assert(sizeof(tokens) / sizeof(tokens[0]) == 25, "the length token counts every token");
    // A chunk begins with 8 bytes, its four-character code and the size of what follows, so 25
    // tokens of 4 bytes make 108 bytes.
    std::vector<uint8_t> program(8 + sizeof(tokens));
    const uint32_t header[2] = {MakeDXBCFourCC('S', 'H', 'E', 'X'), static_cast<uint32_t>(sizeof(tokens))};
    std::memcpy(program.data(), header, sizeof(header));
    std::memcpy(program.data() + 8, tokens, sizeof(tokens));
    // Signatures without entries: the count 0, then 8.
    std::vector<uint8_t> input(16), output(16);
    const uint32_t isgn[4] = {MakeDXBCFourCC('I', 'S', 'G', 'N'), 8, 0, 8};
    const uint32_t osgn[4] = {MakeDXBCFourCC('O', 'S', 'G', 'N'), 8, 0, 8};
    std::memcpy(input.data(), isgn, sizeof(isgn));
    std::memcpy(output.data(), osgn, sizeof(osgn));
    // The chunks are passed as bare pointers: each one's length is in its own header, and the
    // vectors have to stay alive until the container is built.
    const uint8_t* const chunks[] = {input.data(), output.data(), program.data()};
    dynamic_array<uint8_t> container(kMemTempAlloc);
    BuildDXBCContainer(chunks, 3, container);
    return std::vector<uint8_t>(container.begin(), container.end());
}

TEST_F(D3D12StateApplicationTest, ADispatchRunsUnderTheSignatureAndPipelineOfItsStateWithItsRandomWriteTable)
{
    const std::vector<uint8_t> code = StoringComputeProgram();
    // Checked first, so that a badly built container fails here and not later as a refused
    // pipeline.
    ASSERT_TRUE(IsValidDXBCContainer(code.data(), code.size()));
    // Four 32-bit elements that the GPU may write, seen through a view in a CPU heap.
    ID3D12Resource* written = CreateResource(D3D12_HEAP_TYPE_DEFAULT, BufferResourceDesc(16, D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS, 0),
                                             D3D12_RESOURCE_STATE_COMMON);
    ID3D12Resource* readback = CreateResource(D3D12_HEAP_TYPE_READBACK, BufferResourceDesc(16, D3D12_RESOURCE_FLAG_NONE, 0),
                                              D3D12_RESOURCE_STATE_COPY_DEST);
    ASSERT_NE(nullptr, written);
    ASSERT_NE(nullptr, readback);
    // This buffer does not come from MakeSurface, so its starting state is registered by hand, and
    // the next line has TearDown remove the entry.
    SetGlobalResourceState(written, D3D12_RESOURCE_STATE_COMMON);
    m_Surfaces.push_back(written);
    D3D12DescriptorHeap views(m_Device, 1, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, false);
    D3D12_UNORDERED_ACCESS_VIEW_DESC view = {};
    view.Format = DXGI_FORMAT_R32_UINT;
    view.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    // Four elements of 4 bytes cover the 16-byte buffer. Each element has one component, so of the
    // four values the program stores at index 0 just the first, 0xBEEF, is kept.
    view.Buffer.NumElements = 4;
    m_Device->CreateUnorderedAccessView(written, nullptr, &view, views.GetCpuHandle(0));
    m_Bindings.unorderedAccess[0] = views.GetCpuHandle(0);
    m_Bindings.unorderedAccessResources[0] = written;

    // A compute layout: stage 0 only, the compute bit and one random-write view in byte 15.
    D3D12DispatchState state;
    std::memset(&state, 0, sizeof(state));
    state.layoutKey.unorderedAccess = D3D12RootSignatureKey::kAllStagesBit | 1;
    // The state points at the bytes in code, which must stay alive while the state or the cached
    // pipeline's key refers to them.
    state.bytecode = code.data();
    state.bytecodeLength = code.size();
    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    const bool applied = context.ApplyDispatchState(state, m_Bindings);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    ASSERT_TRUE(applied);
    // A reference into the context, so it shows the result of the second apply as well. The first
    // pipeline's pointer is copied out before that call, to have something to compare with.
    const D3D12DispatchState& current = context.GetAppliedDispatchState();
    EXPECT_EQ(m_Caches->GetRootSignature(state.layoutKey), current.rootSignature);
    EXPECT_EQ(0, std::memcmp(&state.layoutKey, &current.layoutKey, sizeof(state.layoutKey)));
    EXPECT_EQ(code.data(), current.bytecode);
    EXPECT_EQ(code.size(), current.bytecodeLength);
    ASSERT_NE(nullptr, current.pipelineState);
    EXPECT_EQ(1u, m_Caches->GetComputePipelineCount());
    // The same state again: the same pipeline from the cache.
    ID3D12PipelineState* pipeline = current.pipelineState;
    ASSERT_TRUE(context.ApplyDispatchState(state, m_Bindings));
    EXPECT_EQ(pipeline, current.pipelineState);
    EXPECT_EQ(1u, m_Caches->GetComputePipelineCount());

#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    context.GetCommandList()->Dispatch(1, 1, 1);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    // Leaving the unordered-access state also makes the copy wait for the dispatch's write.
    context.TransitionResource(written, D3D12_RESOURCE_STATE_COPY_SOURCE);
    context.GetCommandList()->CopyBufferRegion(readback, 0, written, 0, 16);
    ASSERT_TRUE(m_Submission->SubmitContextAndWait(context));
    void* data = nullptr;
    // Tells the runtime which bytes the CPU is going to read.
    const D3D12_RANGE range = {0, 16};
    ASSERT_TRUE(SUCCEEDED(readback->Map(0, &range, &data)));
    uint32_t values[1];
    std::memcpy(values, data, sizeof(values));
    readback->Unmap(0, nullptr);
    EXPECT_EQ(0xBEEFu, values[0]) << "the program's one store through the table's view";

    // Code the runtime refuses gives no pipeline: the dispatch state is not applied.
    const std::vector<uint8_t> refused(16, 0);
    state.bytecode = refused.data();
    state.bytecodeLength = refused.size();
    // The context is asked for again because the earlier one has been submitted.
    D3D12CommandContext& next = *m_Submission->GetCurrentContext();
    EXPECT_FALSE(next.ApplyDispatchState(state, m_Bindings));
    // One pipeline that works plus one remembered refusal.
    EXPECT_EQ(2u, m_Caches->GetComputePipelineCount()) << "the refusal is cached too";
}
}
