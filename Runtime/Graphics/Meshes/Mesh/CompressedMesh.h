#pragma once

// The lossy, quantised form in which a mesh with a compression level above 0 is stored: its
// positions, texture coordinates, normals, tangents, colours, skin and 16-bit indices as packed
// bit vectors. Compress reads the mesh's geometry; Decompress checks the stored record (every
// count against the vertex count, bit sizes and data lengths, index values, the skin's streams)
// and rebuilds the geometry, or refuses with "Corrupt compressed mesh" and leaves it alone.

#include "Runtime/Graphics/Meshes/Mesh/PackedBitVector.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexWeld.h"

struct MeshCompressionBits
{
    int32_t positions;
    int32_t normals;            // normals and tangents
    int32_t texCoords;          // a base that the texture coordinates' range adjusts
    int32_t colors;
};

// the bit sizes of compression level 1 to 3; -1 each for level 0 and other values
MeshCompressionBits GetMeshCompressionBits(int level);

// What the codec reads and writes of a mesh. Decompress lays the channels out in streams.
struct CompressedMeshGeometry
{
    VertexData*              vertexData;
    dynamic_array<uint8_t>*  indexBuffer;       // 16-bit indices, little-endian
    dynamic_array<BoneInfluence>* skin;
    VertexStreamsLayout      streams;
};

class CompressedMesh
{
public:
    // Fills the members, which must be empty, from the geometry.
    void Compress(const VertexData& vertexData, const dynamic_array<uint8_t>& indexBuffer,
                  const dynamic_array<BoneInfluence>& skin, const MeshCompressionBits& bits);
    // False, with the error "Corrupt compressed mesh" and the geometry untouched, for a record
    // that does not describe a mesh.
    bool Decompress(CompressedMeshGeometry& geometry) const;
    bool HasSkin() const        { return m_Weights.m_NumItems != 0; }

    static const char* GetTypeString()      { return "CompressedMesh"; }
    static bool        MightContainPPtr()   { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

    PackedBitVectorFloat m_Vertices;
    PackedBitVectorFloat m_UV;
    PackedBitVectorFloat m_Normals;
    PackedBitVectorInt   m_NormalSigns;
    PackedBitVectorFloat m_Tangents;
    PackedBitVectorInt   m_TangentSigns;
    PackedBitVectorFloat m_FloatColors;
    PackedBitVectorInt   m_Weights;
    PackedBitVectorInt   m_BoneIndices;
    PackedBitVectorInt   m_Triangles;
    uint32_t             m_UVInfo = 0;     // per texture-coordinate set, 4 bits: dimension - 1, present flag 4
};
