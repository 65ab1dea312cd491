// Skinning through transform feedback on Mesa: 1-, 2- and 4-bone meshes in every bone store match
// a blend of the bone matrices worked out here on the CPU.

#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/BufferGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Bone indices in the first test are taken modulo this count, so they run from 0 to 12, and vertex
// 4 reaches bone 12. Only 13 of the 24 matrices in m_Bones are uploaded there.
const int kBoneCount = 13;      // rounded to 16
const int kVertexCount = 7;

// Bone b: a scale, a turn about a tilted axis and a move, written out element by element
// (column-major, as the engine stores matrices).
Matrix4x4f BoneMatrix(int b)
{
    // Each bone gets its own angle, scale and offset, so reading a wrong index shows up in the
    // result. Bone 2, for instance, has angle 0.7, scale 1.1 and a move of (1, -0.5, 1). Bone 0 is
    // not the identity either, as its angle is 0.1.
    const float angle = 0.3f * static_cast<float>(b) + 0.1f;
    const float c = std::cos(angle), s = std::sin(angle), k = 1.0f + 0.05f * static_cast<float>(b);
    Matrix4x4f m;
    const float rows[4][4] = {
        { c * k, -s * k, 0.0f, 0.5f * static_cast<float>(b) },
        { s * k, c * k, 0.1f * k, -0.25f * static_cast<float>(b) },
        { 0.0f, -0.1f * k, k, 1.0f },
        { 0.0f, 0.0f, 0.0f, 1.0f },
    };
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            m.Get(r, col) = rows[r][col];
    return m;
}

// With w = 1 the move in the fourth column applies, as positions need; with w = 0 it drops out, as
// directions need. out must not overlap v, because out[0] is written before v[0] is read for the
// next row.
void Transform(const Matrix4x4f& m, const float* v, float w, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m.Get(r, 0) * v[0] + m.Get(r, 1) * v[1] + m.Get(r, 2) * v[2] + m.Get(r, 3) * w;
}

// Works in place and has no guard for a zero vector, which would divide by zero.
void Normalize(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

struct SkinCase
{
    const char* name;
    int         bonesPerVertex;
    int         storeKind;
    uint32_t    channels;
};

// Each test gets a fresh device and its own set of bones. The capabilities are global state that
// the tests overwrite, so the fixture keeps two copies: one from before the device was created, to
// put back at the end, and one from after, as the starting point for each forced store kind.
class GfxDeviceGLESSkinningTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13));
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs;
        // deleting a null m_Device is harmless.
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(GetGraphicsCapsGLES().hasGPUSkinning);
        m_DeviceCapsGLES = GetGraphicsCapsGLES();
        for (int b = 0; b < 24; ++b)
            m_Bones.push_back(BoneMatrix(b));
    }
    void TearDown() override
    {
        // The device goes first, while the base fixture is still set up and the capabilities it
        // ran with are in place.
        delete m_Device;
        m_Device = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }
    // The capabilities that make the device choose the store kind.
    static void ForceStoreKind(int kind)
    {
        // A uniform array leaves maxVertexUniforms as it finds it, so the caller must restore the
        // device's values first, or a zero from an earlier case would remain. A texture store is
        // reached by ruling out both others: no vertex uniforms and no uniform buffers.
        GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
        if (kind != kBoneStoreUniformArray)
            gles.maxVertexUniforms = 0;
        gles.useUniformBufferForConstants = kind == kBoneStoreUniformBuffer;
        gles.maxUniformBlockSize = 65536;
    }
    // size is in bytes. The caller owns the buffer and must hand it to DeleteBuffer.
    VertexBuffer* MakeBuffer(const void* data, int size)
    {
        VertexBuffer* buffer = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(buffer, kGfxBufferModeDynamic, 0, size, data, 0);
        return buffer;
    }
    std::vector<float> ReadBack(VertexBuffer* buffer, int floatCount)
    {
        // The filler is a value no test expects, so if mapping fails the comparisons fail too,
        // instead of passing on leftover data.
        std::vector<float> values(static_cast<size_t>(floatCount), -999.0f);
        DataBufferGLES* data = GetBufferGLES(*buffer).GetDataBuffer();
        const void* mapped = data->Map(0, floatCount * 4, GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(values.data(), mapped, values.size() * 4);
        data->Unmap();
        return values;
    }

    GfxDeviceGLES*   m_Device = nullptr;
    GraphicsCaps     m_SavedCaps;
    GraphicsCapsGLES m_SavedCapsGLES;
    GraphicsCapsGLES m_DeviceCapsGLES;      // as the device filled them
    std::vector<Matrix4x4f> m_Bones;        // 24 bones
};
}

TEST_F(GfxDeviceGLESSkinningTest, SkinnedVerticesMatchTheBlendOfTheirBoneMatrices)
{
    const uint32_t all = kGPUSkinningPosition | kGPUSkinningNormal | kGPUSkinningTangent;
    const SkinCase cases[] = {
        { "1 bone, uniform array", 1, kBoneStoreUniformArray, all },
        { "2 bones, uniform array", 2, kBoneStoreUniformArray, all },
        { "4 bones, uniform array", 4, kBoneStoreUniformArray, all },
        { "1 bone, uniform buffer", 1, kBoneStoreUniformBuffer, all },
        { "4 bones, uniform buffer", 4, kBoneStoreUniformBuffer, all },
        { "2 bones, texture", 2, kBoneStoreTexture, all },
        { "4 bones, texture", 4, kBoneStoreTexture, all },
        { "4 bones, no tangents", 4, kBoneStoreUniformArray, kGPUSkinningPosition | kGPUSkinningNormal },
    };
    for (const SkinCase& c : cases)
    {
        // Undoes what the previous case forced. The last case needs this: it wants a uniform array
        // right after the texture cases have set maxVertexUniforms to zero.
        GetGraphicsCapsGLES() = m_DeviceCapsGLES;
        ForceStoreKind(c.storeKind);
        const bool tangents = (c.channels & kGPUSkinningTangent) != 0;
        // Strides count floats, not bytes: 3 for position, 3 for normal and 4 for tangent with its
        // sign, so 10 floats are 40 bytes and 6 are 24.
        const int inStride = tangents ? 10 : 6, outStride = tangents ? 10 : 6;

        std::vector<float> vertices;
        std::vector<uint8_t> skin;
        std::vector<std::vector<std::pair<int, float>>> influences;
        for (int v = 0; v < kVertexCount; ++v)
        {
            const float fv = static_cast<float>(v);
            const float position[3] = { fv * 0.5f - 1.0f, 0.25f * fv, 1.0f - 0.3f * fv };
            float normal[3] = { 0.2f, 1.0f, 0.1f * fv };
            Normalize(normal);
            // The tangent is deliberately left unnormalized, and its sign alternates from vertex
            // to vertex, so a constant sign in the output would be noticed.
            const float tangent[4] = { 1.0f, 0.0f, 0.2f * fv, v % 2 == 0 ? 1.0f : -1.0f };
            vertices.insert(vertices.end(), position, position + 3);
            vertices.insert(vertices.end(), normal, normal + 3);
            if (tangents)
                vertices.insert(vertices.end(), tangent, tangent + 4);

            // Weights summing to one, the later ones smaller; the last bone of a 4-bone vertex may be unused.
            std::vector<std::pair<int, float>> used;
            const float weights4[4] = { 0.4f, 0.3f, 0.2f, v == 3 ? 0.0f : 0.1f };
            const float weights2[2] = { 0.75f, 0.25f };
            for (int i = 0; i < c.bonesPerVertex; ++i)
            {
                // The steps of 5 modulo 13 give a vertex distinct bones: vertex 6 uses 5, 10, 2
                // and 7.
                const int bone = (v * 3 + i * 5) % kBoneCount;
                const float weight = c.bonesPerVertex == 1 ? 1.0f : c.bonesPerVertex == 2 ? weights2[i] : weights4[i];
                used.push_back({ bone, v == 3 && c.bonesPerVertex == 4 && i == 3 ? 0.0f : weight });
            }
            // Gives the first bone the weight the unused one lost: vertex 3 ends up with 0.5, 0.3,
            // 0.2 and 0, still summing to one.
            if (v == 3 && c.bonesPerVertex == 4)
                used[0].second += 0.1f;
            influences.push_back(used);
            // Copies four raw bytes, which lets float weights and 32-bit indices share one byte
            // stream. A vertex holds all its weights, then all its indices: 16 bytes for two
            // bones, 32 for four. A single bone has no weight at all, just a 4-byte index.
            auto append = [&skin](const void* value) { const uint8_t* b = static_cast<const uint8_t*>(value); skin.insert(skin.end(), b, b + 4); };
            if (c.bonesPerVertex > 1)
                for (const auto& entry : used)
                    append(&entry.second);
            for (const auto& entry : used)
            {
                const int32_t index = entry.first;
                append(&index);
            }
        }

        GPUSkinningInstance* instance = m_Device->CreateGPUSkinningInstance();
        ASSERT_NE(instance, nullptr);
        m_Device->UpdateSkinSourceData(instance, m_Bones.data(), kBoneCount);
        // Without this check, a device that picked another store could still skin correctly, and
        // the case would pass without testing the kind it names.
        EXPECT_EQ(static_cast<GPUSkinningGLES*>(instance)->m_Store->GetKind(), c.storeKind) << c.name;
        VertexBuffer* source = MakeBuffer(vertices.data(), static_cast<int>(vertices.size() * 4));
        VertexBuffer* skinBuffer = MakeBuffer(skin.data(), static_cast<int>(skin.size()));
        // Four extra floats follow the last vertex as a guard, so with tangents the buffer holds 7
        // * 10 + 4 = 74 floats, all 77 before skinning.
        std::vector<float> cleared(static_cast<size_t>(kVertexCount * outStride + 4), 77.0f);
        VertexBuffer* destination = MakeBuffer(cleared.data(), static_cast<int>(cleared.size() * 4));
        m_Device->SkinOnGPU(source, 0, skinBuffer, instance, kVertexCount, destination, c.bonesPerVertex, c.channels, true);

        const std::vector<float> skinned = ReadBack(destination, static_cast<int>(cleared.size()));
        for (int v = 0; v < kVertexCount; ++v)
        {
            const float* in = &vertices[static_cast<size_t>(v * inStride)];
            float position[3] = {}, normal[3] = {}, tangent[3] = {};
            // Sums the weighted results of each bone, which by linearity equals transforming once
            // by the blended matrix.
            for (const auto& entry : influences[v])
            {
                float p[3], n[3], t[3];
                Transform(m_Bones[entry.first], in, 1.0f, p);
                Transform(m_Bones[entry.first], in + 3, 0.0f, n);
                // Without tangents the normal stands in, because in + 6 would run past the end of
                // the last vertex. The result is then never compared.
                Transform(m_Bones[entry.first], tangents ? in + 6 : in + 3, 0.0f, t);
                for (int i = 0; i < 3; ++i)
                {
                    position[i] += entry.second * p[i];
                    normal[i] += entry.second * n[i];
                    tangent[i] += entry.second * t[i];
                }
            }
            // The bones scale and the blend shortens directions, so the expected values are
            // brought to unit length, and the skinned output must be as well.
            Normalize(normal);
            Normalize(tangent);
            const float* out = &skinned[static_cast<size_t>(v * outStride)];
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_NEAR(out[i], position[i], 1e-4f) << c.name << " vertex " << v << " position " << i;
                EXPECT_NEAR(out[3 + i], normal[i], 1e-4f) << c.name << " vertex " << v << " normal " << i;
                if (tangents)
                {
                    EXPECT_NEAR(out[6 + i], tangent[i], 1e-4f) << c.name << " vertex " << v << " tangent " << i;
                }
            }
            if (tangents)
            {
                // Compared exactly, since the sign is passed through and not computed.
                EXPECT_EQ(out[9], in[9]) << c.name << " the tangent's sign is kept";
            }
        }
        // Nothing is written past the captured vertices.
        EXPECT_EQ(skinned[static_cast<size_t>(kVertexCount * outStride)], 77.0f) << c.name;

        m_Device->DeleteGPUSkinningInstance(instance);
        m_Device->DeleteBuffer(source);
        m_Device->DeleteBuffer(skinBuffer);
        m_Device->DeleteBuffer(destination);
    }
}

TEST_F(GfxDeviceGLESSkinningTest, ProgramsAreSharedByJobsOfTheSameKindAndACloseBoneCountKeepsTheStore)
{
    GPUSkinningInstance* first = m_Device->CreateGPUSkinningInstance();
    GPUSkinningInstance* second = m_Device->CreateGPUSkinningInstance();
    m_Device->UpdateSkinSourceData(first, m_Bones.data(), 13);
    m_Device->UpdateSkinSourceData(second, m_Bones.data(), 9);
    // Kept to compare by address: the second upload to the same instance must reuse this very
    // object.
    BoneStoreGLES* store = static_cast<GPUSkinningGLES*>(first)->m_Store;
    EXPECT_EQ(static_cast<GPUSkinningGLES*>(first)->boneCount, 16);
    m_Device->UpdateSkinSourceData(first, m_Bones.data(), 15);
    EXPECT_EQ(static_cast<GPUSkinningGLES*>(first)->m_Store, store) << "15 bones round to 16 as well";

    const float vertex[6] = { 1, 2, 3, 0, 1, 0 };
    // One bone per vertex, so the skin stream is this index alone, with no weight.
    const int32_t index = 2;
    VertexBuffer* source = MakeBuffer(vertex, sizeof(vertex));
    VertexBuffer* skin = MakeBuffer(&index, sizeof(index));
    // Both destinations start as copies of the source, so an untouched one is told apart by its
    // values: bone 2 moves z from 3 to -0.22 + 3.3 + 1 = 4.08.
    VertexBuffer* a = MakeBuffer(vertex, sizeof(vertex));
    VertexBuffer* b = MakeBuffer(vertex, sizeof(vertex));
    const uint32_t channels = kGPUSkinningPosition | kGPUSkinningNormal;
    m_Device->SkinOnGPU(source, 0, skin, first, 1, a, 1, channels, false);
    m_Device->SkinOnGPU(source, 0, skin, second, 1, b, 1, channels, true);
    // Counts of 15 and 9 share one program because both round to 16.
    EXPECT_EQ(m_Device->GetSkinning().GetProgramCount(), 1u);
    // A mesh with normals but no tangents captures 24 bytes a vertex: position, then normal.
    const std::vector<float> out = ReadBack(a, 6);
    float expected[3];
    Transform(m_Bones[2], vertex, 1.0f, expected);
    EXPECT_NEAR(out[0], expected[0], 1e-4f);
    EXPECT_NEAR(out[2], expected[2], 1e-4f);

    // 17 is past 16, so it rounds up to 24 and the program for 16 no longer fits.
    m_Device->UpdateSkinSourceData(second, m_Bones.data(), 17);
    m_Device->SkinOnGPU(source, 0, skin, second, 1, b, 1, channels, true);
    EXPECT_EQ(m_Device->GetSkinning().GetProgramCount(), 2u) << "24 bones make another program";

    m_Device->DeleteGPUSkinningInstance(first);
    m_Device->DeleteGPUSkinningInstance(second);
    for (VertexBuffer* buffer : { source, skin, a, b })
        m_Device->DeleteBuffer(buffer);
}

TEST(SkinningShaderText, DeclaresTheRoundedBoneCountAndTheInputsOfTheLayout)
{
    const std::string text = GenerateSkinningVertexShaderGLES(kGPUSkinningPosition | kGPUSkinningNormal, 2, RoundBoneCountGLES(13),
                                                              kBoneStoreTexture);
    // Searching backwards from position 0 can match only at the start of the text, so this is a
    // prefix test. GLSL ES requires the version directive to come first.
    EXPECT_EQ(text.rfind("#version 300 es\n\nconst int max_bone_count = 16;\n", 0), 0u);
    EXPECT_NE(text.find("layout(location=2) in vec3 in_normal;\n"), std::string::npos);
    EXPECT_EQ(text.find("in_tangent"), std::string::npos);
    // Two bones per vertex make both inputs two-component vectors. The match is literal, down to
    // the double space after vec2.
    EXPECT_NE(text.find("layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n"), std::string::npos);
    EXPECT_NE(text.find("precision highp sampler2D;\nuniform sampler2D bones;\n#define GET_MATRIX(idx) mat4(textureLod(bones, vec2(0.166, "), std::string::npos);
}
