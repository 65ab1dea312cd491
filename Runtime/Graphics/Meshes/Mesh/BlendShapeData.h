#pragma once

// A mesh's blend shapes: vertex deltas, the shapes that are runs of them, and the channels that
// are runs of shapes (the frames of one named weight).

#include "Runtime/BaseClasses/ConstantStringTransfer.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index;                     // the mesh vertex it moves

    static const char* GetTypeString()      { return "BlendShapeVertex"; }
    static bool        MightContainPPtr()   { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertex, "vertex");
        transfer.Transfer(normal, "normal");
        transfer.Transfer(tangent, "tangent");
        transfer.Transfer(index, "index");
    }
};

struct MeshBlendShape
{
    uint32_t firstVertex;
    uint32_t vertexCount;
    bool     hasNormals;
    bool     hasTangents;

    static const char* GetTypeString()      { return "MeshBlendShape"; }
    static bool        MightContainPPtr()   { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(hasNormals, "hasNormals");
        transfer.Transfer(hasTangents, "hasTangents");
        transfer.Align();
    }
};

struct MeshBlendShapeChannel
{
    ConstantString name;
    uint32_t nameHash = 0;
    int32_t  frameIndex = 0;
    int32_t  frameCount = 0;

    static const char* GetTypeString()      { return "MeshBlendShapeChannel"; }
    static bool        MightContainPPtr()   { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(nameHash, "nameHash");
        transfer.Transfer(frameIndex, "frameIndex");
        transfer.Transfer(frameCount, "frameCount");
    }
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex>    vertices;
    dynamic_array<MeshBlendShape>      shapes;
    std::vector<MeshBlendShapeChannel> channels;
    dynamic_array<float>               fullWeights;

    // Every shape's vertices inside the vertex array and moving vertices below vertexCount,
    // every channel's frames inside the shapes, one full weight per shape.
    bool IsConsistent(uint32_t vertexCount) const;

    static const char* GetTypeString()      { return "BlendShapeData"; }
    static bool        MightContainPPtr()   { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(shapes, "shapes");
        transfer.Transfer(channels, "channels");
        transfer.Transfer(fullWeights, "fullWeights");
    }
};
