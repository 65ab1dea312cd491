#pragma once

// GPU skinning on Direct3D 11 (level 10.0 and up): a built-in vertex program per channel mask and
// bone count reads the source vertices, their bone indices and weights and the renderer's bone
// matrices, and stream output writes the skinned position, normal and tangent into the
// destination vertex buffer; nothing is rasterised. Consecutive skins of a batch change only what
// differs, and the pipeline state is saved at the batch's start and restored at its end.
//
// The built-in programs write the normal to TEXCOORD0 and the tangent to TEXCOORD1 whatever the
// mask, and the stream-output declaration says the same. A mask or bone count without a program,
// or one the runtime refuses, skins nothing and says so once.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <vector>

class Matrix4x4f;
class VertexDeclarationCacheD3D11;

// A skinned renderer's bone matrices on the device: three float4 rows (the affine part) a bone.
class GPUSkinningInfoD3D11 : public GPUSkinningInstance
{
public:
    ~GPUSkinningInfoD3D11() override;
    int boneCount = 0;
    ID3D11Buffer* boneBuffer = nullptr;
    ID3D11ShaderResourceView* boneView = nullptr;
};

// The stream-output declaration of the mask (position; normal bit 2; tangent bit 128) and the
// bytes of an output vertex.
int GetD3D11SkinningDeclaration(uint32_t mask, D3D11_SO_DECLARATION_ENTRY entries[3], UINT& stride);
// The built-in program of the mask (1, 3, 129 or 131) and bone count (1, 2, 3 or 4); null for
// others.
const dynamic_array<uint8_t>* GetD3D11SkinningProgram(uint32_t mask, int bonesPerVertex);

class StreamOutSkinningD3D11
{
public:
    explicit StreamOutSkinningD3D11(VertexDeclarationCacheD3D11& declarations) : m_Declarations(declarations) {}
    ~StreamOutSkinningD3D11() { Shutdown(); }
    StreamOutSkinningD3D11(const StreamOutSkinningD3D11&) = delete;
    StreamOutSkinningD3D11& operator=(const StreamOutSkinningD3D11&) = delete;

    // Writes the bone matrices, making the bone buffer anew when the count changed; nothing
    // (logged) for a count below 1 or a buffer that cannot be made.
    static void UpdateBonePoses(GPUSkinningInfoD3D11& info, int boneCount, const Matrix4x4f* poses);
    // Skins vertexCount vertices of source (its stride) with the skin buffer into destination;
    // last ends the batch. Without a bone buffer or a program for (mask, bones) nothing is drawn.
    void Skin(ID3D11Buffer* source, UINT sourceStride, ID3D11Buffer* skin, const GPUSkinningInfoD3D11& info, ID3D11Buffer* destination,
              int vertexCount, int bonesPerVertex, uint32_t mask, bool last);
    // Makes the entries of every built-in program; false when the runtime refuses one, and the
    // device then skins nothing on the GPU (renderers skin on the CPU).
    bool Prepare();
    // Ends a batch without a skin (restores the saved state when one is open).
    void EndBatch();
    void Shutdown();
    size_t GetEntryCount() const { return m_Entries.size(); }

private:
    struct Entry
    {
        ID3D11VertexShader* vertexShader = nullptr;
        ID3D11GeometryShader* geometryShader = nullptr;
        ID3D11InputLayout* layout = nullptr;
        bool failed = false;
    };
    // The cached entry, made on first use; null when it cannot be made.
    const Entry* GetEntry(uint32_t mask, int bonesPerVertex);

    VertexDeclarationCacheD3D11& m_Declarations;
    std::map<uint32_t, Entry> m_Entries;
    const Entry* m_Bound = nullptr;
    ID3D11VertexShader* m_SavedVS = nullptr;
    ID3D11GeometryShader* m_SavedGS = nullptr;
    ID3D11PixelShader* m_SavedPS = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY m_SavedTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ID3D11ShaderResourceView* m_SavedResource = nullptr;
    ID3D11DepthStencilState* m_DepthOff = nullptr;
};
