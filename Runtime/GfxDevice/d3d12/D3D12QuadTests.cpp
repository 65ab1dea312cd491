/*
 * Tests the built-in blit programs and the shared quad, first apart and then together. The shader
 * test inspects the compiled containers, and the layout test the channels, both without drawing.
 * The last test records an upload, a draw and a readback on one command context, submits it,
 * waits, and compares the pixels on the CPU. That draw passes only if the quad's positions,
 * texture coordinates, indices and the programs' inputs all agree.
 */
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"
#include "Runtime/GfxDevice/d3d12/D3D12RootSignature.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DrawingTest.h"

namespace
{
// Adds ownership of loose COM objects to the drawing fixture: what goes through Keep is released
// when the test ends, also when an assertion leaves it early.
class D3D12QuadTest : public D3D12DrawingTest
{
protected:
    void TearDown() override
    {
        // The kept objects go first, while what the base fixture set up still stands.
        for (IUnknown* object : m_Objects)
            object->Release();
        D3D12DrawingTest::TearDown();
    }

    // Takes over the caller's reference without adding one, so the caller must not release the
    // object too. Null is passed back but not stored, which lets TearDown release without
    // checking.
    template<class T>
    T* Keep(T* object)
    {
        if (object != nullptr)
            m_Objects.push_back(object);
        return object;
    }

    std::vector<IUnknown*> m_Objects;
};

TEST(D3D12BuiltinShaders, AreSignedContainersOfAVertexAndTwoPixelPrograms)
{
    const uint32_t kShex = MakeDXBCFourCC('S', 'H', 'E', 'X');
    for (int index = 0; index < kD3D12BuiltinShaderCount; ++index)
    {
        const D3D12ShaderBytecode code = GetBuiltinShaderBytecode(index);
        ASSERT_NE(nullptr, code.data);
        ASSERT_TRUE(IsValidDXBCContainer(code.data, code.size));
        uint8_t digest[16];
        // A container starts with a 4-byte tag and a 16-byte digest; the digest covers everything
        // from byte 20 on, so neither the tag nor the digest itself is hashed.
        ComputeDXBCChecksum(code.data + 20, code.size - 20, digest);
        EXPECT_EQ(0, std::memcmp(digest, code.data + 4, 16));
        const uint8_t* program = FindDXBCChunk(code.data, code.size, kShex);
        ASSERT_NE(nullptr, program);
        // The version word: the program type in the high half (1 vertex, 0 pixel), model 5.0.
        uint32_t version = 0;
        // The chunk begins with its 4-byte tag and 4-byte size, so the program's first word is at
        // 8. Copying it avoids an unaligned read.
        std::memcpy(&version, program + 8, 4);
        EXPECT_EQ(index == kD3D12BuiltinBlitVertex ? 0x00010050u : 0x00000050u, version);
        EXPECT_NE(nullptr, FindDXBCChunk(code.data, code.size, MakeDXBCFourCC('I', 'S', 'G', 'N')));
        EXPECT_NE(nullptr, FindDXBCChunk(code.data, code.size, MakeDXBCFourCC('O', 'S', 'G', 'N')));
    }
    // An index outside the range, at either end, gives null data instead of reading past the
    // table.
    EXPECT_EQ(nullptr, GetBuiltinShaderBytecode(3).data);
    EXPECT_EQ(nullptr, GetBuiltinShaderBytecode(-1).data);
}

TEST(D3D12Quad, TheLayoutIsPositionAndTheFirstTextureCoordinate)
{
    const VertexChannelsLayout& layout = GetQuadVertexLayout();
    EXPECT_EQ(3, layout.channels[0].dimension);
    EXPECT_EQ(0, layout.channels[0].offset);
    EXPECT_EQ(2, layout.channels[3].dimension);
    EXPECT_EQ(12, layout.channels[3].offset);
    // A dimension of 0 marks a channel the quad does not supply.
    for (int channel : {1, 2, 4, 5, 6, 7})
        EXPECT_EQ(0, layout.channels[channel].dimension) << channel;
}

TEST_F(D3D12QuadTest, TheBlitProgramsDrawATextureOverTheWholeTargetThroughTheQuad)
{
    // A 2x2 texture, rows top first: red, green / blue, white. Point-sampled over a 64x64
    // target, each texel covers one 32x32 quarter, the first row at the top.
    const uint8_t kTexels[2][2][4] = { { {255, 0, 0, 255}, {0, 255, 0, 255} }, { {0, 0, 255, 255}, {255, 255, 255, 255} } };
    const UINT kSize = 64;

    D3D12_VERTEX_BUFFER_VIEW vertices = GetQuadVertexBufferView();
    D3D12_INDEX_BUFFER_VIEW indices = GetQuadIndexBufferView();
    // A location of 0 is how the getters report failure, and drawing with it would be meaningless,
    // so the test stops here.
    ASSERT_NE(0u, vertices.BufferLocation);
    // 4 vertices of 5 floats are 4 * 20 = 80 bytes, and 6 indices of 2 bytes are 12.
    EXPECT_EQ(80u, vertices.SizeInBytes);
    EXPECT_EQ(20u, vertices.StrideInBytes);
    EXPECT_EQ(12u, indices.SizeInBytes);
    EXPECT_EQ(DXGI_FORMAT_R16_UINT, indices.Format);
    EXPECT_EQ(vertices.BufferLocation, GetQuadVertexBufferView().BufferLocation);   // made once

    ID3D12Resource* texture = CreateResource(D3D12_HEAP_TYPE_DEFAULT,
                                             Texture2DResourceDesc(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, D3D12_RESOURCE_FLAG_NONE),
                                             D3D12_RESOURCE_STATE_COMMON);
    ID3D12Resource* target = CreateRenderTarget(kSize, kSize, D3D12_RESOURCE_STATE_COMMON);
    ASSERT_NE(nullptr, texture);
    ASSERT_NE(nullptr, target);

    // The texels go through the context's upload memory, rows 256 bytes apart at a 512-byte
    // placement.
    D3D12CommandContext& context = *m_Submission->GetCurrentContext();
    // Direct3D 12 wants texture rows in a buffer at multiples of 256 bytes and the whole placement
    // at a multiple of 512. Two rows of 256 fill the 512 bytes asked for.
    D3D12UploadChunk* chunk = context.AllocateUpload(512, 512, false);
    ASSERT_NE(nullptr, chunk);
    const size_t offset = chunk->Take(512, 512);
    // A row holds 2 texels of 4 bytes, so 8 bytes are copied and the rest of its 256 is padding
    // that the copy skips.
    for (int row = 0; row < 2; ++row)
        std::memcpy(chunk->address + offset + 256 * row, kTexels[row], 8);
    D3D12_TEXTURE_COPY_LOCATION from = {};
    from.pResource = chunk->resource;
    from.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
    from.PlacedFootprint.Offset = offset;
    from.PlacedFootprint.Footprint = { DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2, 1, 256 };
    D3D12_TEXTURE_COPY_LOCATION to = {};
    to.pResource = texture;
    to.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
    // The texture has to be a copy destination before the copy is recorded and a shader resource
    // before the draw samples it; the two transitions around the copy also order the GPU's work.
    context.TransitionResource(texture, D3D12_RESOURCE_STATE_COPY_DEST);
    ID3D12GraphicsCommandList* list = context.GetCommandList();
    list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
    context.TransitionResource(texture, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);

    // One resource view and one sampler for the pixel stage.
    D3D12RootSignatureKey key = {};
    key.resourceViews[kD3D12StagePixel] = 1;
    key.samplers[kD3D12StagePixel] = 1;
    D3D12RootSignature* signature = CreateD3D12RootSignature(m_Device, GetSystemD3D12Library().serializeRootSignature, key);
    ASSERT_NE(nullptr, signature);

    // These have to match the quad's layout, with the texture coordinate at 12, and the names in
    // the vertex program's input signature.
    const D3D12_INPUT_ELEMENT_DESC elements[] = {
        { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
        { "TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 },
    };
    const D3D12ShaderBytecode vs = GetBuiltinShaderBytecode(kD3D12BuiltinBlitVertex);
    const D3D12ShaderBytecode ps = GetBuiltinShaderBytecode(kD3D12BuiltinBlitPixel);
    // Starting from zero leaves blending and depth testing off. The fields set below are those
    // where 0 would be invalid or would draw nothing, such as the write mask and the sample mask.
    D3D12_GRAPHICS_PIPELINE_STATE_DESC pipelineDesc = {};
    pipelineDesc.pRootSignature = signature->signature;
    pipelineDesc.VS = { vs.data, vs.size };
    pipelineDesc.PS = { ps.data, ps.size };
    pipelineDesc.BlendState.RenderTarget[0].RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
    pipelineDesc.SampleMask = 0xFFFFFFFF;
    pipelineDesc.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
    pipelineDesc.RasterizerState.CullMode = D3D12_CULL_MODE_NONE;
    pipelineDesc.RasterizerState.DepthClipEnable = TRUE;
    pipelineDesc.InputLayout = { elements, 2 };
    pipelineDesc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    pipelineDesc.NumRenderTargets = 1;
    pipelineDesc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    pipelineDesc.SampleDesc.Count = 1;
    ID3D12PipelineState* pipeline = CreateGraphicsPipeline(pipelineDesc);
    ASSERT_NE(nullptr, pipeline);

    D3D12_DESCRIPTOR_HEAP_DESC heapDesc = { D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0 };
    // The order matters: the first two are the shader-visible heaps that SetDescriptorHeaps takes
    // by count, and the target's heap comes last because it is only used through its CPU handle.
    // Views and samplers cannot share a heap.
    ID3D12DescriptorHeap* heaps[3] = {};
    ASSERT_EQ(S_OK, m_Device->CreateDescriptorHeap(&heapDesc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heaps[0])));
    // Kept at once, so a failure in creating the next heap still releases this one.
    Keep(heaps[0]);
    heapDesc.Type = D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER;
    ASSERT_EQ(S_OK, m_Device->CreateDescriptorHeap(&heapDesc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heaps[1])));
    Keep(heaps[1]);
    heapDesc = { D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0 };
    ASSERT_EQ(S_OK, m_Device->CreateDescriptorHeap(&heapDesc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heaps[2])));
    Keep(heaps[2]);
    D3D12_CPU_DESCRIPTOR_HANDLE srv, sampler, rtv;
    heaps[0]->GetCPUDescriptorHandleForHeapStart(&srv);
    heaps[1]->GetCPUDescriptorHandleForHeapStart(&sampler);
    heaps[2]->GetCPUDescriptorHandleForHeapStart(&rtv);
    m_Device->CreateShaderResourceView(texture, nullptr, srv);
    D3D12_SAMPLER_DESC point = {};
    point.Filter = D3D12_FILTER_MIN_MAG_MIP_POINT;
    point.AddressU = point.AddressV = point.AddressW = D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    point.MaxLOD = 1000.0f;
    m_Device->CreateSampler(&point, sampler);
    m_Device->CreateRenderTargetView(target, nullptr, rtv);
    D3D12_GPU_DESCRIPTOR_HANDLE srvTable, samplerTable;
    heaps[0]->GetGPUDescriptorHandleForHeapStart(&srvTable);
    heaps[1]->GetGPUDescriptorHandleForHeapStart(&samplerTable);

    context.TransitionResource(target, D3D12_RESOURCE_STATE_RENDER_TARGET);
    // The root signature and the heaps have to be set before the tables: setting another signature
    // drops the root arguments, and a table handle must point into a heap that is bound.
    list->SetGraphicsRootSignature(signature->signature);
    list->SetDescriptorHeaps(2, heaps);
    list->SetGraphicsRootDescriptorTable(signature->viewTable[kD3D12StagePixel], srvTable);
    list->SetGraphicsRootDescriptorTable(signature->samplerTable[kD3D12StagePixel], samplerTable);
    list->SetPipelineState(pipeline);
    const D3D12_VIEWPORT viewport = { 0, 0, static_cast<float>(kSize), static_cast<float>(kSize), 0, 1 };
    const D3D12_RECT scissor = { 0, 0, static_cast<LONG>(kSize), static_cast<LONG>(kSize) };
    // The scissor test cannot be turned off in Direct3D 12, so without a rectangle nothing would
    // be drawn.
    list->RSSetViewports(1, &viewport);
    list->RSSetScissorRects(1, &scissor);
    list->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    list->IASetVertexBuffers(0, 1, &vertices);
    list->IASetIndexBuffer(&indices);
    // The runtime makes the driver's pipeline for these targets at the first draw, and the driver
    // keeps a block of it, as it does of the pipeline state's.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
#endif
    list->DrawIndexedInstanced(6, 1, 0, 0, 0);
#if defined(__SANITIZE_ADDRESS__)
    // Leak tracking is off for the one draw only; the two calls have to stay paired, or later
    // leaks would go unreported.
    __lsan_enable();
#endif
    context.TransitionResource(target, D3D12_RESOURCE_STATE_COPY_SOURCE);
    ID3D12Resource* readback = CopyToReadback(list, target, kSize, kSize);
    // The readback memory holds the pixels only once the GPU has finished, so the wait has to come
    // before ReadPixels.
    ASSERT_TRUE(m_Submission->SubmitContextAndWait(context));

    const std::vector<uint8_t> pixels = ReadPixels(readback, kSize, kSize);
    ASSERT_EQ(kSize * kSize * 4, pixels.size());
    int wrong = 0;
    // Dividing by 32 finds the texel: pixel x 40, y 10 gives row 0, column 1, green. Point
    // sampling mixes no neighbours, so the bytes must be equal. Mismatches are counted, so a bad
    // image gives one failure and not 4096.
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x)
            wrong += std::memcmp(&pixels[(y * kSize + x) * 4], kTexels[y / 32][x / 32], 4) != 0;
    EXPECT_EQ(0, wrong);
    // The signature can go now because the GPU is done with it. Both textures also leave the
    // global resource states, so that no entry outlives them.
    DestroyD3D12RootSignature(signature);
    RemoveGlobalResourceState(texture);
    RemoveGlobalResourceState(target);
}
}
