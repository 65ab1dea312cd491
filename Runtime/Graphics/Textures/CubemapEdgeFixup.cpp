#include "Runtime/Graphics/Textures/CubemapEdgeFixup.h"

#include <algorithm>

namespace
{
enum Edge { kEdgeLeft = 0, kEdgeRight = 1, kEdgeTop = 2, kEdgeBottom = 3 };

// The cube corner each face corner belongs to: top-left, top-right, bottom-left, bottom-right.
const int kFaceCorners[6][4] = {
    { 7, 6, 5, 4 }, { 2, 3, 0, 1 }, { 2, 6, 3, 7 }, { 1, 5, 0, 4 }, { 3, 7, 1, 5 }, { 6, 2, 4, 0 },
};

struct EdgeRef
{
    int face;
    int edge;
};

// The neighbour of each face's left, right, top and bottom edge.
const EdgeRef kEdgeNeighbours[6][4] = {
    { { 4, kEdgeRight }, { 5, kEdgeLeft }, { 2, kEdgeRight }, { 3, kEdgeRight } },
    { { 5, kEdgeRight }, { 4, kEdgeLeft }, { 2, kEdgeLeft }, { 3, kEdgeLeft } },
    { { 1, kEdgeTop }, { 0, kEdgeTop }, { 5, kEdgeTop }, { 4, kEdgeTop } },
    { { 1, kEdgeBottom }, { 0, kEdgeBottom }, { 4, kEdgeBottom }, { 5, kEdgeBottom } },
    { { 1, kEdgeRight }, { 0, kEdgeLeft }, { 2, kEdgeBottom }, { 3, kEdgeTop } },
    { { 0, kEdgeRight }, { 1, kEdgeLeft }, { 2, kEdgeTop }, { 3, kEdgeBottom } },
};

// Each cube edge once, by one of its two faces.
const EdgeRef kCubeEdges[12] = {
    { 0, kEdgeLeft }, { 0, kEdgeRight }, { 0, kEdgeTop }, { 0, kEdgeBottom },
    { 1, kEdgeLeft }, { 1, kEdgeRight }, { 1, kEdgeTop }, { 1, kEdgeBottom },
    { 4, kEdgeTop }, { 4, kEdgeBottom }, { 5, kEdgeTop }, { 5, kEdgeBottom },
};

// The texel offset of position along an edge, moved depth texels inward.
int EdgeTexel(int edge, int position, int depth, int size)
{
    switch (edge)
    {
        case kEdgeLeft:  return position * size + depth;
        case kEdgeRight: return position * size + (size - 1 - depth);
        case kEdgeTop:   return depth * size + position;
        default:         return (size - 1 - depth) * size + position;
    }
}

void AverageCorners(float* faces[6], int size, int channels)
{
    const int cornerTexels[4] = { 0, size - 1, (size - 1) * size, size * size - 1 };
    for (int corner = 0; corner < 8; ++corner)
    {
        float* texels[3] = {};
        int found = 0;
        for (int face = 0; face < 6; ++face)
            for (int slot = 0; slot < 4; ++slot)
                if (kFaceCorners[face][slot] == corner && found < 3)
                    texels[found++] = faces[face] + cornerTexels[slot] * channels;
        for (int c = 0; c < channels; ++c)
        {
            const float average = (texels[0][c] + texels[1][c] + texels[2][c]) * 0.33333334f;
            for (float* texel : texels)
                texel[c] = average;
        }
    }
}

void BlendEdge(float* faces[6], int size, int channels, int mode, int width, const EdgeRef& edge)
{
    const EdgeRef other = kEdgeNeighbours[edge.face][edge.edge];
    const bool reversed = edge.edge == other.edge || edge.edge + other.edge == 3;
    const bool smooth = mode == 2 || mode == 4;
    const bool perTexel = mode == 3 || mode == 4;
    float* a = faces[edge.face];
    float* b = faces[other.face];
    for (int position = 1; position < size - 1; ++position)
    {
        const int otherPosition = reversed ? size - 1 - position : position;
        for (int c = 0; c < channels; ++c)
        {
            float& edgeA = a[EdgeTexel(edge.edge, position, 0, size) * channels + c];
            float& edgeB = b[EdgeTexel(other.edge, otherPosition, 0, size) * channels + c];
            const float average = (edgeA + edgeB) * 0.5f;
            const float deltaA = edgeA - average;
            const float deltaB = edgeB - average;
            edgeA = average;
            edgeB = average;
            for (int k = 1; k < width; ++k)
            {
                const float t = float(width - k) / float(width);
                const float weight = smooth ? (3.0f - 2.0f * t) * t * t : t;
                float& innerA = a[EdgeTexel(edge.edge, position, k, size) * channels + c];
                float& innerB = b[EdgeTexel(other.edge, otherPosition, k, size) * channels + c];
                innerA -= weight * (perTexel ? innerA - average : deltaA);
                innerB -= weight * (perTexel ? innerB - average : deltaB);
            }
        }
    }
}
}

void FixupCubemapEdges(float* faces[6], int size, int channels, int mode, int width)
{
    if (mode <= 0 || mode > 7 || width <= 0 || size <= 0)
        return;
    if (size == 1)
    {
        for (int c = 0; c < channels; ++c)
        {
            float sum = 0.0f;
            for (int face = 0; face < 6; ++face)
                sum += faces[face][c];
            for (int face = 0; face < 6; ++face)
                faces[face][c] = sum / 6.0f;
        }
        return;
    }
    if (mode > 4)
        return;
    AverageCorners(faces, size, channels);
    if (size <= 2)
        return;
    const int effectiveWidth = std::min(width, size / 2);
    for (const EdgeRef& edge : kCubeEdges)
        BlendEdge(faces, size, channels, mode, effectiveWidth, edge);
}
