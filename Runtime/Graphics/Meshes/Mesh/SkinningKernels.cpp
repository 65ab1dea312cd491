/*
 * Skins vertices on the processor with SSE2, multiplying each by the weighted sum of its bones'
 * matrices. One template is instantiated for 1, 2 or 4 bones and for three vertex contents.
 * SelectSkinningKernel picks an instance, or null if none fits, and RunSkinningKernel runs it and
 * must be given the same bone count and content. Kernels load 16 bytes even for 12-byte fields, so
 * the last vertex goes through local buffers.
 */
#include "Runtime/Graphics/Meshes/Mesh/SkinningKernels.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/ProcessorFeatures.h"

#include <cstring>
#include <emmintrin.h>

namespace
{
// An influence is all weights followed by all indices, or a lone index for one bone. Weights are
// used as given, so a sum other than 1 scales the result. The matrices must be 16-byte aligned for
// _mm_load_ps.
template<int kBones>
inline void BlendMatrix(const Matrix4x4f* bones, const uint8_t* influence, __m128 (&m)[4])
{
    if (kBones == 1)
    {
        int32_t index;
        std::memcpy(&index, influence, sizeof(index));
        const float* bone = bones[index].m_Data;
        for (int c = 0; c < 4; ++c)
            m[c] = _mm_load_ps(bone + 4 * c);
        return;
    }
    float weights[kBones];
    int32_t indices[kBones];
    std::memcpy(weights, influence, sizeof(weights));
    std::memcpy(indices, influence + sizeof(weights), sizeof(indices));
    const float* first = bones[indices[0]].m_Data;
    const __m128 w0 = _mm_set1_ps(weights[0]);
    for (int c = 0; c < 4; ++c)
        m[c] = _mm_mul_ps(_mm_load_ps(first + 4 * c), w0);
    for (int b = 1; b < kBones; ++b)
    {
        const float* bone = bones[indices[b]].m_Data;
        const __m128 w = _mm_set1_ps(weights[b]);
        for (int c = 0; c < 4; ++c)
            m[c] = _mm_add_ps(m[c], _mm_mul_ps(_mm_load_ps(bone + 4 * c), w));
    }
}

// columns 0 to 2 of m times (x, y, z) of v
inline __m128 Transform3(const __m128 (&m)[4], __m128 v)
{
    const __m128 x = _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 y = _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(m[0], x), _mm_mul_ps(m[1], y)), _mm_mul_ps(m[2], z));
}

template<int kBones, int kContent>
void SkinKernel(const void* input, void* output, const Matrix4x4f* bones, const void* influences, int32_t vertexCount)
{
    // These two sizes must match GetSkinningVertexStride and GetSkinningInfluenceSize, by which
    // RunSkinningKernel finds the last vertex.
    constexpr int kStride = kContent == kSkinPosition ? 12 : kContent == kSkinPositionNormal ? 24 : 40;
    constexpr int kInfluenceSize = kBones == 1 ? 4 : kBones * 8;
    // _mm_set_epi32 takes the highest lane first, so the 0 masks out the fourth float.
    const __m128i store3 = _mm_set_epi32(0, -1, -1, -1);
    const __m128 keepXYZ = _mm_castsi128_ps(store3);
    const uint8_t* in = static_cast<const uint8_t*>(input);
    char* out = static_cast<char*>(output);
    const uint8_t* influence = static_cast<const uint8_t*>(influences);
    for (int32_t v = 0; v < vertexCount; ++v, in += kStride, out += kStride, influence += kInfluenceSize)
    {
        _mm_prefetch(reinterpret_cast<const char*>(in + kStride), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(influence + kInfluenceSize), _MM_HINT_T0);
        __m128 m[4];
        BlendMatrix<kBones>(bones, influence, m);
        const __m128 position = _mm_add_ps(Transform3(m, _mm_loadu_ps(reinterpret_cast<const float*>(in))), m[3]);
        // Writes only 12 bytes; a plain 16-byte store would spill into the field or vertex that
        // follows.
        _mm_maskmoveu_si128(_mm_castps_si128(position), store3, out);
        if (kContent >= kSkinPositionNormal)
        {
            // The translation in m[3] is left out: directions turn with the bone but do not move.
            // The result is not normalised again.
            const __m128 normal = Transform3(m, _mm_loadu_ps(reinterpret_cast<const float*>(in + 12)));
            _mm_maskmoveu_si128(_mm_castps_si128(normal), store3, out + 12);
        }
        if (kContent == kSkinPositionNormalTangent)
        {
            const __m128 tangentIn = _mm_loadu_ps(reinterpret_cast<const float*>(in + 24));
            // Takes x, y and z from the transformed tangent and keeps the input's w unchanged.
            const __m128 tangent = _mm_or_ps(_mm_and_ps(Transform3(m, tangentIn), keepXYZ), _mm_andnot_ps(keepXYZ, tangentIn));
            _mm_storeu_ps(reinterpret_cast<float*>(out + 24), tangent);
        }
    }
    _mm_sfence();       // the byte-masked stores bypass the cache: order them before the caller reads
}

// Rows are 1, 2 and 4 bones. Columns are indexed by the content value itself, so the enumerators
// must match this order.
const SkinningKernel kKernels[3][3] = {
    {SkinKernel<1, kSkinPosition>, SkinKernel<1, kSkinPositionNormal>, SkinKernel<1, kSkinPositionNormalTangent>},
    {SkinKernel<2, kSkinPosition>, SkinKernel<2, kSkinPositionNormal>, SkinKernel<2, kSkinPositionNormalTangent>},
    {SkinKernel<4, kSkinPosition>, SkinKernel<4, kSkinPositionNormal>, SkinKernel<4, kSkinPositionNormalTangent>},
};
}

int GetSkinningVertexStride(SkinningContent content)
{
    return content == kSkinPosition ? 12 : content == kSkinPositionNormal ? 24 : 40;
}

// Gives 0 for a bone count that has no kernel.
int GetSkinningInfluenceSize(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 4 : bonesPerVertex == 2 ? 16 : bonesPerVertex == 4 ? 32 : 0;
}

SkinningKernel SelectSkinningKernel(uint32_t processorFeatures, int bonesPerVertex, SkinningContent content)
{
    if ((processorFeatures & kProcessorFeatureSSE2) == 0 || content < kSkinPosition || content > kSkinPositionNormalTangent)
        return nullptr;
    // A count such as 3 gives -1 and so a null kernel.
    const int row = bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 4 ? 2 : -1;
    return row < 0 ? nullptr : kKernels[row][content];
}

void RunSkinningKernel(SkinningKernel kernel, const void* input, void* output, const Matrix4x4f* bones, const void* influences,
                       int32_t vertexCount, int bonesPerVertex, SkinningContent content)
{
    if (vertexCount < 1)
        return;
    const size_t stride = size_t(GetSkinningVertexStride(content));
    const size_t last = size_t(vertexCount - 1);
    if (last > 0)
        kernel(input, output, bones, influences, int32_t(last));
    // With ten 12-byte positions the last starts at byte 108, and a 16-byte load there would end
    // at 124 of 120. The copy gives that load room. 48 bytes hold the largest vertex, 40.
    // Influences need no copy because the kernel reads exactly their size.
    alignas(16) uint8_t localInput[48] = {};
    alignas(16) uint8_t localOutput[48] = {};
    std::memcpy(localInput, static_cast<const uint8_t*>(input) + last * stride, stride);
    kernel(localInput, localOutput, bones, static_cast<const uint8_t*>(influences) + last * size_t(GetSkinningInfluenceSize(bonesPerVertex)), 1);
    std::memcpy(static_cast<uint8_t*>(output) + last * stride, localOutput, stride);
}
