/*
 * Skins meshes on the GPU by drawing their vertices as points through a vertex program and
 * streaming the results into a buffer. UpdateBonePoses first fills a mesh's bone buffer; Skin then
 * draws with the shaders and input layout cached for its channel mask and bone count. Skin calls
 * form a batch: the first saves the context's shaders, topology and vertex resource, and the call
 * marked last puts them back through EndBatch. Prepare makes the cached entries ahead of time, and
 * Shutdown releases them.
 */
#include "Runtime/GfxDevice/d3d11/StreamOutSkinningD3D11.h"

#include "Runtime/GfxDevice/d3d11/BuiltinProgramsD3D11.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11Utils.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/GfxDevice/d3d11/VertexDeclarationD3D11.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <string>

namespace
{
// Bits of the channel mask; position is bit 1, so 131 means position, normal and tangent (1 + 2 +
// 128).
const uint32_t kNormalBit = 2, kTangentBit = 128;

// Three and four bones share a column because both read four-component weights and indices. An
// unsupported count gives -1, which ends in no program.
int BonesColumn(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
        case 1: return 0;
        case 2: return 1;
        case 3: case 4: return 2;
        default: return -1;
    }
}

// Only four channel sets are supported, and each contains position. Normal alone is 3, tangent
// alone 129, both 131.
int MaskRow(uint32_t mask)
{
    switch (mask)
    {
        case 1: return 0;
        case 3: return 1;
        case 131: return 2;
        case 129: return 3;
        default: return -1;
    }
}

// Builds the vertex program for one bone column. The inputs take registers in order: position,
// normal and tangent in 0 to 2, then the bone data. A single bone needs no weight, so column 0 has
// just an index in register 3; the others have weights in 3 and indices in 4, two or four
// components wide.
dynamic_array<uint8_t> BuildProgram(int column)
{
    std::vector<BuiltinSignatureElement> inputs = {
        {"POSITION", 0, kBuiltinFloat, 0, 0x7}, {"NORMAL", 0, kBuiltinFloat, 1, 0x7}, {"TANGENT", 0, kBuiltinFloat, 2, 0xF}};
    if (column == 0)
        inputs.push_back({"BONEINDEX", 0, kBuiltinSint, 3, 0x1});
    else
    {
        const uint8_t mask = column == 1 ? 0x3 : 0xF;
        inputs.push_back({"BLENDWEIGHT", 0, kBuiltinFloat, 3, mask});
        inputs.push_back({"BLENDINDICES", 0, kBuiltinSint, 4, mask});
    }
    const std::vector<BuiltinSignatureElement> outputs = {
        {"POSITION", 0, kBuiltinFloat, 0, 0x7}, {"TEXCOORD", 0, kBuiltinFloat, 1, 0x7}, {"TEXCOORD", 1, kBuiltinFloat, 2, 0xF}};
    dynamic_array<uint8_t> container;
    BuildBuiltinProgram(1, inputs, outputs, false, container);
    return container;
}
}

// The info owns its view and buffer, so it has to go while the device objects can still be
// released.
GPUSkinningInfoD3D11::~GPUSkinningInfoD3D11()
{
    SafeRelease(boneView);
    SafeRelease(boneBuffer);
}

// Describes the vertex streamed out: position first, then normal and tangent if the mask has them,
// packed without gaps. Mask 131 gives 12 + 12 + 16 = 40 bytes, mask 129 gives 28. Returns the
// number of entries used, at most 3.
int GetD3D11SkinningDeclaration(uint32_t mask, D3D11_SO_DECLARATION_ENTRY entries[3], UINT& stride)
{
    int count = 0;
    entries[count++] = {0, "POSITION", 0, 0, 3, 0};
    stride = 12;
    if ((mask & kNormalBit) != 0)
    {
        entries[count++] = {0, "TEXCOORD", 0, 0, 3, 0};
        stride += 12;
    }
    if ((mask & kTangentBit) != 0)
    {
        // The index stays 1 even without a normal, since the program writes the tangent as
        // TEXCOORD1 whatever the mask.
        entries[count++] = {0, "TEXCOORD", 1, 0, 4, 0};
        stride += 16;
    }
    return count;
}

const dynamic_array<uint8_t>* GetD3D11SkinningProgram(uint32_t mask, int bonesPerVertex)
{
    const int row = MaskRow(mask), column = BonesColumn(bonesPerVertex);
    if (row < 0 || column < 0)
        return nullptr;
    // Every mask reads the same inputs and writes the same outputs: one program a bone column.
    static const dynamic_array<uint8_t> kPrograms[3] = {BuildProgram(0), BuildProgram(1), BuildProgram(2)};
    return &kPrograms[column];
}

void StreamOutSkinningD3D11::UpdateBonePoses(GPUSkinningInfoD3D11& info, int boneCount, const Matrix4x4f* poses)
{
    ID3D11Device* device = GetD3D11Device();
    ID3D11DeviceContext* context = GetD3D11Context();
    if (device == nullptr || context == nullptr || poses == nullptr || boneCount < 1)
    {
        ErrorString(Format("d3d11: no bone matrices to skin with (%d bones)", boneCount).c_str());
        return;
    }
    // The buffer and its view are sized for one bone count; a different count needs new ones.
    if (info.boneBuffer != nullptr && info.boneCount != boneCount)
    {
        SafeRelease(info.boneView);
        SafeRelease(info.boneBuffer);
    }
    if (info.boneBuffer == nullptr)
    {
        // A bone takes three rows of four floats, 48 bytes, which the view reads as three
        // elements. Ten bones make 480 bytes and 30 elements.
        const D3D11_BUFFER_DESC desc = {static_cast<UINT>(boneCount) * 48u, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE,
                                        D3D11_CPU_ACCESS_WRITE, 0, 0};
        D3D11_SHADER_RESOURCE_VIEW_DESC view = {DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_SRV_DIMENSION_BUFFER, 0, 0, 0, 0};
        view.NumElements = static_cast<UINT>(boneCount) * 3u;
        if (FAILED(device->CreateBuffer(&desc, nullptr, &info.boneBuffer)) ||
            FAILED(device->CreateShaderResourceView(info.boneBuffer, &view, &info.boneView)))
        {
            ErrorString(Format("d3d11: failed to create the bone buffer of %d bones", boneCount).c_str());
            // With the buffer null again, the next call tries afresh, and Skin refuses this mesh
            // while it has no view.
            SafeRelease(info.boneBuffer);
            info.boneCount = 0;
            return;
        }
        info.boneCount = boneCount;
    }
    D3D11_MAPPED_SUBRESOURCE mapped;
    // Discarding gives new memory, so draws already issued keep their poses. The old contents are
    // lost, which is why every bone is written again.
    if (FAILED(context->Map(info.boneBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return;
    float* rows = static_cast<float*>(mapped.pData);
    for (int bone = 0; bone < boneCount; ++bone)
    {
        for (int row = 0; row < 3; ++row)
        {
            // Rows are stored one after another and the matrix's fourth row is left out. Bone 2,
            // row 1, column 3 lands at float 24 + 4 + 3 = 31.
            for (int column = 0; column < 4; ++column)
                rows[bone * 12 + row * 4 + column] = poses[bone].Get(row, column);
        }
    }
    context->Unmap(info.boneBuffer, 0);
}

const StreamOutSkinningD3D11::Entry* StreamOutSkinningD3D11::GetEntry(uint32_t mask, int bonesPerVertex)
{
    // The bone count sits above the low 16 bits that hold the mask: mask 131 with 4 bones is
    // 262144 + 131 = 262275.
    const uint32_t key = mask + (static_cast<uint32_t>(bonesPerVertex) << 16);
    auto found = m_Entries.find(key);
    // Failures are kept too, so an unsupported combination is logged once and not tried again
    // until Shutdown empties the cache.
    if (found != m_Entries.end())
        return found->second.failed ? nullptr : &found->second;
    Entry& entry = m_Entries[key];
    const dynamic_array<uint8_t>* program = GetD3D11SkinningProgram(mask, bonesPerVertex);
    ID3D11Device* device = GetD3D11Device();
    D3D11_SO_DECLARATION_ENTRY declaration[3];
    UINT stride = 0;
    const int count = GetD3D11SkinningDeclaration(mask, declaration, stride);
    VertexChannelsLayout layout = {};
    uint8_t offset = 0;
    // Each channel's mask bit is 1 shifted by its number: 0, 1 and 7 give 1, 2 and 128.
    const int channels[3] = {0, 1, 7};
    const uint32_t bits[3] = {1, kNormalBit, kTangentBit};
    const uint8_t dimensions[3] = {3, 3, 4};
    for (int i = 0; i < 3; ++i)
    {
        if ((mask & bits[i]) == 0)
            continue;
        // Channels are packed in stream 0 in this order, and an absent one takes no room. With
        // mask 129 the tangent starts at byte 12, with 131 at byte 24. The source vertices must be
        // laid out the same way.
        layout.channels[channels[i]] = {0, offset, 0, dimensions[i]};
        offset = static_cast<uint8_t>(offset + dimensions[i] * 4);
    }
    // The flag for no rasterized stream exists from feature level 11.0; below it stream 0 is named
    // instead.
    const UINT rasterized = device != nullptr && device->GetFeatureLevel() >= D3D_FEATURE_LEVEL_11_0 ? D3D11_SO_NO_RASTERIZED_STREAM : 0;
    // Direct3D accepts a vertex program for the stream-output geometry shader, which then passes
    // the vertices through. The tests run in order, so nothing is created without a program and a
    // device.
    bool made = program != nullptr && device != nullptr &&
                SUCCEEDED(device->CreateVertexShader(program->data(), program->size(), nullptr, &entry.vertexShader)) &&
                SUCCEEDED(device->CreateGeometryShaderWithStreamOutput(program->data(), program->size(), declaration, static_cast<UINT>(count),
                                                                       &stride, 1, rasterized, nullptr, &entry.geometryShader));
    if (made)
    {
        VertexDeclarationD3D11* vertexDeclaration = static_cast<VertexDeclarationD3D11*>(m_Declarations.GetVertexDecl(layout));
        entry.layout = vertexDeclaration != nullptr
                           ? vertexDeclaration->GetInputLayout(m_Declarations.GetInputSignature(program->data(), program->size()), true, bonesPerVertex)
                           : nullptr;
        made = entry.layout != nullptr;
    }
    if (!made)
    {
        ErrorString(Format("d3d11: no GPU skinning for channels %u with %d bones per vertex; the mesh is not skinned", mask, bonesPerVertex).c_str());
        // Either shader may exist when a later step failed. The layout pointer is only cleared,
        // because the entry does not own it.
        SafeRelease(entry.vertexShader);
        SafeRelease(entry.geometryShader);
        entry.layout = nullptr;
        entry.failed = true;
        return nullptr;
    }
    return &entry;
}

void StreamOutSkinningD3D11::Skin(ID3D11Buffer* source, UINT sourceStride, ID3D11Buffer* skin, const GPUSkinningInfoD3D11& info,
                                  ID3D11Buffer* destination, int vertexCount, int bonesPerVertex, uint32_t mask, bool last)
{
    ID3D11DeviceContext* context = GetD3D11Context();
    // Bad input skips the mesh, but a call marked last still ends the batch, or the saved state
    // would never be put back.
    const Entry* entry = context != nullptr && info.boneView != nullptr && source != nullptr && skin != nullptr && destination != nullptr &&
                                 vertexCount > 0
                             ? GetEntry(mask, bonesPerVertex)
                             : nullptr;
    if (entry == nullptr)
    {
        if (last)
            EndBatch();
        return;
    }
    const UINT zero = 0;
    context->SOSetTargets(1, &destination, &zero);
    // Null means no batch is open. Saving only then keeps the caller's state; a later save would
    // record this class's own shaders. The shader and resource getters add references, which
    // EndBatch releases.
    if (m_Bound == nullptr)
    {
        context->VSGetShader(&m_SavedVS, nullptr, nullptr);
        context->GSGetShader(&m_SavedGS, nullptr, nullptr);
        context->PSGetShader(&m_SavedPS, nullptr, nullptr);
        context->IAGetPrimitiveTopology(&m_SavedTopology);
        context->VSGetShaderResources(0, 1, &m_SavedResource);
    }
    // Consecutive meshes with the same mask and bone count share an entry, so their shaders are
    // set once.
    if (entry != m_Bound)
    {
        context->VSSetShader(entry->vertexShader, nullptr, 0);
        context->GSSetShader(entry->geometryShader, nullptr, 0);
        // Without a pixel shader, and with depth writes off below, the draw leaves the render
        // targets alone even where the points are rasterized.
        context->PSSetShader(nullptr, nullptr, 0);
        m_Bound = entry;
    }
    ID3D11ShaderResourceView* bones = info.boneView;
    context->VSSetShaderResources(0, 1, &bones);
    // One bone is a 4-byte index; two are two float weights and two integer indices, 16 bytes;
    // four take twice that.
    const UINT skinStride = bonesPerVertex == 1 ? 4 : bonesPerVertex == 2 ? 16 : bonesPerVertex == 4 ? 32 : 1;
    SetVertexBuffer(0, source, sourceStride, 0);
    SetVertexBuffer(1, skin, skinStride, 0);
    SetInputLayoutCached(entry->layout);
    // Made on the first draw and kept until Shutdown. Depth testing stays disabled through the
    // zeroed description.
    if (m_DepthOff == nullptr)
    {
        D3D11_DEPTH_STENCIL_DESC desc = {};
        desc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
        desc.DepthFunc = D3D11_COMPARISON_ALWAYS;
        desc.FrontFace = desc.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
        GetD3D11Device()->CreateDepthStencilState(&desc, &m_DepthOff);
    }
    ID3D11DepthStencilState* previousDepth = nullptr;
    UINT previousRef = 0;
    // Saved around each draw, unlike the shaders, which are saved per batch. The getter adds a
    // reference, hence the release below.
    context->OMGetDepthStencilState(&previousDepth, &previousRef);
    context->OMSetDepthStencilState(m_DepthOff, 0);
    // As points, each vertex runs once and is streamed once in its source order, so the
    // destination needs vertexCount times the stride in bytes.
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    context->Draw(static_cast<UINT>(vertexCount), 0);
    context->OMSetDepthStencilState(previousDepth, previousRef);
    SafeRelease(previousDepth);
    if (last)
        EndBatch();
    ID3D11Buffer* none = nullptr;
    // Unbound after each mesh, since Direct3D does not let a buffer be a stream-out target and a
    // vertex input at once.
    context->SOSetTargets(1, &none, &zero);
}

bool StreamOutSkinningD3D11::Prepare()
{
    const uint32_t masks[4] = {1, 3, 129, 131};
    const int bones[3] = {1, 2, 4};
    bool all = true;
    for (uint32_t mask : masks)
    {
        // The call stands left of the operator so that it runs even after a failure; all 12
        // combinations are tried.
        for (int bone : bones)
            all = GetEntry(mask, bone) != nullptr && all;
    }
    return all;
}

// Does nothing when no batch is open, so calling it twice is harmless. Vertex buffers and the
// input layout stay as the last mesh set them. Clearing m_Bound makes the next Skin call save the
// state anew.
void StreamOutSkinningD3D11::EndBatch()
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (m_Bound == nullptr || context == nullptr)
        return;
    context->VSSetShader(m_SavedVS, nullptr, 0);
    context->GSSetShader(m_SavedGS, nullptr, 0);
    context->PSSetShader(m_SavedPS, nullptr, 0);
    context->IASetPrimitiveTopology(m_SavedTopology);
    context->VSSetShaderResources(0, 1, &m_SavedResource);
    SafeRelease(m_SavedVS);
    SafeRelease(m_SavedGS);
    SafeRelease(m_SavedPS);
    SafeRelease(m_SavedResource);
    m_Bound = nullptr;
}

// Drops the saved references without setting them on the context. m_Bound has to be cleared
// because it points at an entry that is about to go. Entries and the depth state are made again if
// Skin or Prepare is called later.
void StreamOutSkinningD3D11::Shutdown()
{
    SafeRelease(m_SavedVS);
    SafeRelease(m_SavedGS);
    SafeRelease(m_SavedPS);
    SafeRelease(m_SavedResource);
    m_Bound = nullptr;
    for (auto& entry : m_Entries)
    {
        SafeRelease(entry.second.vertexShader);
        SafeRelease(entry.second.geometryShader);
    }
    m_Entries.clear();
    SafeRelease(m_DepthOff);
}
