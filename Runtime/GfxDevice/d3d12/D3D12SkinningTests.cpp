// GPU skinning on the Direct3D 12 device: the program table by channels and bone count, the bone
// buffer of a renderer kept or made anew with its count, and skinned vertices, drawn on the real
// runtime, equal to the blend of the bone matrices applied on the processor.

#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeviceBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12Skinning.h"
#include "Runtime/GfxDevice/d3d12/D3D12SkinningPrograms.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/Math/Matrix4x4.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Compared whole with the logged message, so the two texts must match letter for letter.
const char kUnsupported[] = "Unsupported vertex format for GPU skinning.";

// A texture-coordinate channel (bit 3) with the position.
const int kPositionAndUV = 1 | (1 << 3);
}

// Needs no device: the table is plain data, and the base class collects the logged errors that
// Errors() returns.
class D3D12SkinningTableTest : public LogCapture
{
};

TEST_F(D3D12SkinningTableTest, TheEntryIsTheBonesGroupTimesFourPlusTheMaskIndex)
{
    const struct
    {
        // The expected entry is worked out by hand. Mask 129 with two bones is group 1 and mask
        // index 3, so 1 x 4 + 3 = 7, and its vertex is a 12-byte position and a 16-byte tangent,
        // 28 bytes.
        int mask, bones, entry, stride;
    } cases[] = {
        {1, 1, 0, 12},   {3, 1, 1, 24},  {131, 1, 2, 40}, {129, 1, 3, 28}, {1, 2, 4, 12},
        {3, 2, 5, 24},   {131, 2, 6, 40}, {129, 2, 7, 28}, {1, 4, 8, 12},  {3, 4, 9, 24},
        {131, 4, 10, 40}, {129, 4, 11, 28}, {3, 3, 9, 24},   // three bones read as four
    };
    for (const auto& c : cases)
    {
        const D3D12SkinningShader shader = GetSkinningShader(c.mask, c.bones);
        EXPECT_EQ(c.entry, shader.index) << c.mask << ", " << c.bones;
        EXPECT_EQ(c.stride, shader.stride) << c.mask << ", " << c.bones;
        // Compares addresses, not contents: the table has to hand out the program's own container
        // rather than a copy or the container of another entry.
        EXPECT_EQ(GetD3D12SkinningProgram(c.entry).data, shader.bytecode);
        // Stops the test here, since the container check on the next line reads through the
        // pointer.
        ASSERT_NE(nullptr, shader.bytecode);
        EXPECT_TRUE(IsValidDXBCContainer(shader.bytecode, shader.size)) << c.entry;
    }
    // Three bones are taken as four without a message, so the last case must not log either.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(D3D12SkinningTableTest, AMaskWithTextureCoordinatesLogsAndUsesThePositionOnlyProgram)
{
    // The mask is 9, which is not in the table. The bones group still counts after the fallback:
    // one bone gives entry 0, four bones give 2 x 4 + 0 = 8.
    EXPECT_EQ(0, GetSkinningShader(kPositionAndUV, 1).index);
    const D3D12SkinningShader four = GetSkinningShader(kPositionAndUV, 4);
    EXPECT_EQ(8, four.index);
    EXPECT_EQ(12, four.stride);
    const std::vector<std::string> errors = Errors();
    // Both lookups above log, so the message is written per call and not just the first time. The
    // assert also guards the index into the list.
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ(kUnsupported, errors[0]);
}

TEST_F(D3D12SkinningTableTest, ABoneCountWithoutAProgramHasNoEntry)
{
    // Zero, one above the largest count and a negative count. The mask is a valid one, so the
    // single message from each lookup comes from the bone count.
    for (const int bones : {0, 5, -1})
    {
        const D3D12SkinningShader shader = GetSkinningShader(3, bones);
        EXPECT_EQ(-1, shader.index);
        EXPECT_EQ(nullptr, shader.bytecode);
        EXPECT_EQ(0, shader.stride);
    }
    EXPECT_EQ(3u, Errors().size());
    // Entry 12 is the first one past the table and gives a null container.
    EXPECT_EQ(nullptr, GetD3D12SkinningProgram(12).data);
}

// Runs on a real device and owns the buffers its tests make, so a test that stops at a failed
// assert still has them deleted.
class D3D12SkinningTest : public D3D12GfxDeviceTest
{
protected:
    void TearDown() override
    {
        // The buffers go before the base class tears down, while m_Device can still delete them.
        for (GfxBuffer* buffer : m_Buffers)
            m_Device->DeleteBuffer(buffer);
        D3D12GfxDeviceTest::TearDown();
    }

    // The mode is an int because the tests pass values of GfxBufferMode as well as BufferD3D12's
    // own random-write mode. Null data asks for a buffer of that size without contents, as used
    // for destinations.
    GfxBuffer* MakeBuffer(int mode, const void* data, int size)
    {
        GfxBuffer* buffer = m_Device->CreateVertexBuffer();
        m_Device->UpdateBuffer(buffer, static_cast<GfxBufferMode>(mode), 0, size, data, 0);
        m_Buffers.push_back(buffer);
        return buffer;
    }

    // The buffer's bytes after the work recorded so far has run.
    std::vector<float> Read(GfxBuffer* buffer, int floats)
    {
        // The fill value is far from the results the tests expect, so an early return below shows
        // up as wrong vertices and not as a match.
        std::vector<float> values(static_cast<size_t>(floats), -1234.0f);
        D3D12Submission& submission = m_Device->GetSubmission();
        D3D12CommandContext* context = submission.GetCurrentContext();
        ID3D12Resource* resource = GetD3D12BufferStorage(*buffer).GetResource();
        if (context == nullptr || resource == nullptr)
            return values;
        D3D12_HEAP_PROPERTIES heap = {};
        heap.Type = D3D12_HEAP_TYPE_READBACK;
        heap.CreationNodeMask = heap.VisibleNodeMask = 1;
        const size_t bytes = values.size() * sizeof(float);
        const D3D12_RESOURCE_DESC desc = BufferResourceDesc(bytes, D3D12_RESOURCE_FLAG_NONE, 0);
        ID3D12Resource* readback = nullptr;
        if (FAILED(submission.GetDevice()->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                                   IID_ID3D12Resource, reinterpret_cast<void**>(&readback))))
            return values;
        // Enters the starting state of a resource that was made here directly; the entry is taken
        // out again before the release below.
        SetGlobalResourceState(readback, static_cast<uint16_t>(D3D12_RESOURCE_STATE_COPY_DEST));
        // A copy needs its source in this state. The buffer goes back to generic read afterwards,
        // so it can still be used as a vertex buffer.
        context->TransitionResource(resource, D3D12_RESOURCE_STATE_COPY_SOURCE);
        context->GetCommandList()->CopyBufferRegion(readback, 0, resource, 0, bytes);
        context->TransitionResource(resource, D3D12_RESOURCE_STATE_GENERIC_READ);
        void* mapped = nullptr;
        const D3D12_RANGE range = {0, bytes};
        // The order matters: the copy has run on the device only after the wait, so mapping
        // earlier could read old bytes. If a step fails, the fill values are returned.
        if (submission.SubmitContextAndWait(*context) && SUCCEEDED(readback->Map(0, &range, &mapped)) && mapped != nullptr)
        {
            std::memcpy(values.data(), mapped, bytes);
            // An empty range tells the runtime that the processor wrote nothing to the mapping.
            const D3D12_RANGE written = {0, 0};
            readback->Unmap(0, &written);
        }
        // Done before the release, while the pointer still names this resource.
        RemoveGlobalResourceState(readback);
        readback->Release();
        return values;
    }

    // The runtime makes the driver's pipeline at the draw, and the driver keeps a block of it.
    void Skin(GfxBuffer* source, GfxBuffer* skin, GPUSkinningInstance* info, int vertices, GfxBuffer* destination, int bones, uint32_t mask)
    {
#if defined(__SANITIZE_ADDRESS__)
        // Leak tracking is off just for the skinning call, so leaks elsewhere in the tests are
        // still reported. Each disable needs its enable below.
        __lsan_disable();
#endif
        m_Device->SkinOnGPU(source, 0, skin, info, vertices, destination, bones, mask, true);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    std::vector<GfxBuffer*> m_Buffers;
};

namespace
{
// An affine bone matrix: a rotation of angle about z, a scale and a translation.
Matrix4x4f Bone(float angle, float scale, float x, float y, float z)
{
    // The upper 3 x 3 part is the scaled rotation, the last column the translation and the last
    // row 0, 0, 0, 1, which is why uploading three rows is enough. Bone(0, 1.5, 1, 1, 1) takes the
    // point (2, 0, 0) to (4, 1, 1).
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = 0.0f;
    m.Get(0, 0) = scale * std::cos(angle);
    m.Get(0, 1) = -scale * std::sin(angle);
    m.Get(1, 0) = scale * std::sin(angle);
    m.Get(1, 1) = scale * std::cos(angle);
    m.Get(2, 2) = scale;
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    m.Get(3, 3) = 1.0f;
    return m;
}

// Row r of the blend of the bones by the weights, applied to (v, w).
double Apply(const std::vector<Matrix4x4f>& bones, const int* indices, const float* weights, int count, int row, const float* v, double w)
{
    // Sums weight times (row r of the bone, dotted with (v, w)). With w = 1 the translation
    // counts, as for positions; with w = 0 it drops out, as for normals and tangents. Doubles keep
    // the reference more exact than the floats it is compared with.
    double sum = 0.0;
    for (int b = 0; b < count; ++b)
    {
        const Matrix4x4f& m = bones[static_cast<size_t>(indices[b])];
        sum += weights[b] * (m.Get(row, 0) * double(v[0]) + m.Get(row, 1) * double(v[1]) + m.Get(row, 2) * double(v[2]) + m.Get(row, 3) * w);
    }
    return sum;
}
}

TEST_F(D3D12SkinningTest, AChangeOfBoneCountDefersTheOldBufferAndKeepsTheView)
{
    GPUSkinningInstance* instance = m_Device->CreateGPUSkinningInstance();
    GPUSkinningInfoD3D12* info = dynamic_cast<GPUSkinningInfoD3D12*>(instance);
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(nullptr, info->GetBoneBuffer());
    // Three matrices are made up front, and the updates below pass a count of 2, 3 or 0 from the
    // same array.
    const std::vector<Matrix4x4f> bones(3, Bone(0.5f, 1.0f, 1.0f, 2.0f, 3.0f));
    m_Device->UpdateSkinSourceData(instance, bones.data(), 2);
    ID3D12Resource* first = info->GetBoneBuffer();
    ASSERT_NE(nullptr, first);
    D3D12_RESOURCE_DESC desc = first->GetDesc();
    // Two bones of 48 bytes each; three bones further down make 144.
    EXPECT_EQ(96u, desc.Width);
    const D3D12_CPU_DESCRIPTOR_HANDLE view = info->GetBoneView().handle;
    EXPECT_NE(0u, view.ptr);
    // The tests compare against this starting count, because other objects may already be waiting
    // for release.
    const size_t pending = D3D12DeferredRelease::GetPendingCount();
    m_Device->UpdateSkinSourceData(instance, bones.data(), 2);
    EXPECT_EQ(first, info->GetBoneBuffer()) << "the same count keeps the buffer";
    EXPECT_EQ(pending, D3D12DeferredRelease::GetPendingCount());
    m_Device->UpdateSkinSourceData(instance, bones.data(), 3);
    ASSERT_NE(nullptr, info->GetBoneBuffer());
    desc = info->GetBoneBuffer()->GetDesc();
    EXPECT_EQ(144u, desc.Width);
    EXPECT_EQ(3, info->GetBoneCount());
    EXPECT_EQ(view.ptr, info->GetBoneView().handle.ptr) << "the view descriptor is kept";
    EXPECT_EQ(pending + 1, D3D12DeferredRelease::GetPendingCount()) << "the old buffer waits for the fence";
    // A count of zero logs one error and leaves the bone buffer in place. That is why the delete
    // below brings the total to just two releases: the buffer for two bones and the one for three.
    m_Device->UpdateSkinSourceData(instance, bones.data(), 0);
    EXPECT_EQ(1u, Errors().size());
    m_Device->DeleteGPUSkinningInstance(instance);
    EXPECT_EQ(pending + 2, D3D12DeferredRelease::GetPendingCount());
    m_Device->FinishRendering();
}

TEST_F(D3D12SkinningTest, SkinnedVerticesEqualTheBlendOfTheBonesOnTheProcessor)
{
    // The bones differ in angle, scale and translation, so a wrong index or a swapped weight
    // changes the result.
    const std::vector<Matrix4x4f> bones = {Bone(0.3f, 1.0f, 0.5f, -1.0f, 2.0f), Bone(-1.1f, 2.0f, 0.0f, 3.0f, -0.5f),
                                           Bone(2.0f, 0.5f, -2.0f, 0.25f, 1.0f), Bone(0.0f, 1.5f, 1.0f, 1.0f, 1.0f)};
    const int kVertices = 5;
    // Positions, normals, tangents of each vertex.
    float channels[kVertices][10];
    for (int v = 0; v < kVertices; ++v)
    {
        for (int c = 0; c < 10; ++c)
            channels[v][c] = 0.25f * float(v + 1) - 0.125f * float(c) + (c == 9 ? (v % 2 == 0 ? 1.5f : -1.5f) : 0.0f);
    }
    const struct
    {
        int bones;
        uint32_t mask;
    } cases[] = {{4, 131}, {1, 1}, {2, 3}, {4, 129}};
    GPUSkinningInstance* instance = m_Device->CreateGPUSkinningInstance();
    // One upload of four bones serves the four cases, so the draws share the same bone buffer and
    // view.
    m_Device->UpdateSkinSourceData(instance, bones.data(), static_cast<int>(bones.size()));
    for (const auto& c : cases)
    {
        const bool normals = (c.mask & 2) != 0, tangents = (c.mask & 128) != 0;
        // Counted in floats, not bytes: 10 for mask 131, 7 for mask 129, 6 for mask 3 and 3 for
        // mask 1. The channels follow one another in the order SkinningSourceLayout gives them.
        const int inStride = 3 + (normals ? 3 : 0) + (tangents ? 4 : 0);
        std::vector<float> source;
        for (int v = 0; v < kVertices; ++v)
        {
            source.insert(source.end(), channels[v], channels[v] + 3);
            if (normals)
                source.insert(source.end(), channels[v] + 3, channels[v] + 6);
            if (tangents)
                source.insert(source.end(), channels[v] + 6, channels[v] + 10);
        }
        // Influences: a bone index (one bone), or the weights then the indices.
        std::vector<uint8_t> influences;
        int indices[kVertices][4];
        float weights[kVertices][4];
        for (int v = 0; v < kVertices; ++v)
        {
            const float four[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            const float two[2] = {0.75f, 0.25f};
            for (int b = 0; b < c.bones; ++b)
            {
                // Gives four different bones to a vertex: vertex 1 uses 1, 0, 3 and 2. The weights
                // of a vertex add up to 1.
                indices[v][b] = (v + 3 * b) % 4;
                weights[v][b] = c.bones == 1 ? 1.0f : c.bones == 2 ? two[b] : four[b];
            }
            const size_t at = influences.size();
            // The one-bone stream has no weight, so only the 4-byte index is written; the weight
            // of 1 is kept for the reference sum.
            if (c.bones == 1)
            {
                influences.resize(at + 4);
                std::memcpy(&influences[at], indices[v], 4);
                continue;
            }
            influences.resize(at + 8 * size_t(c.bones));
            // The weights of a vertex come first and its indices follow, 16 bytes in for four
            // bones. This is the layout the stride of 8 bytes per bone stands for.
            std::memcpy(&influences[at], weights[v], 4 * size_t(c.bones));
            std::memcpy(&influences[at + 4 * size_t(c.bones)], indices[v], 4 * size_t(c.bones));
        }
        // The table gives bytes; dividing by 4 turns them into floats for the reads and
        // comparisons below.
        const int outStride = GetSkinningShader(static_cast<int>(c.mask), c.bones).stride / 4;
        GfxBuffer* from = MakeBuffer(kGfxBufferModeImmutable, source.data(), static_cast<int>(source.size() * 4));
        GfxBuffer* skin = MakeBuffer(kGfxBufferModeImmutable, influences.data(), static_cast<int>(influences.size()));
        GfxBuffer* to = MakeBuffer(BufferD3D12::kModeRandomWrite, nullptr, kVertices * outStride * 4);
        Skin(from, skin, instance, kVertices, to, c.bones, c.mask);
        const std::vector<float> out = Read(to, kVertices * outStride);
        int wrong = 0;
        for (int v = 0; v < kVertices; ++v)
        {
            const float* in = &source[size_t(v * inStride)];
            const float* got = &out[size_t(v * outStride)];
            std::vector<double> expected;
            for (int row = 0; row < 3; ++row)
                expected.push_back(Apply(bones, indices[v], weights[v], c.bones, row, in, 1.0));
            // The reference does not normalise, so a scaled bone also scales the expected normal,
            // and the program has to leave it like that.
            if (normals)
                for (int row = 0; row < 3; ++row)
                    expected.push_back(Apply(bones, indices[v], weights[v], c.bones, row, in + 3, 0.0));
            if (tangents)
            {
                // The tangent starts after the normal if there is one, else right after the
                // position.
                const float* tangent = in + (normals ? 6 : 3);
                for (int row = 0; row < 3; ++row)
                    expected.push_back(Apply(bones, indices[v], weights[v], c.bones, row, tangent, 0.0));
                // The fourth tangent value is a sign-like factor that no bone may change, so it is
                // expected as it went in.
                expected.push_back(tangent[3]);
            }
            for (size_t i = 0; i < expected.size(); ++i)
            {
                // Single-precision blending on the device differs slightly from the doubles used
                // here, hence a small tolerance instead of equality.
                if (std::fabs(expected[i] - double(got[i])) > 1e-5)
                {
                    ++wrong;
                    ADD_FAILURE() << c.bones << " bones, mask " << c.mask << ", vertex " << v << ", float " << i << ": " << got[i]
                                  << " for " << expected[i];
                }
            }
        }
        EXPECT_EQ(0, wrong);
    }
    EXPECT_TRUE(Errors().empty());
    m_Device->DeleteGPUSkinningInstance(instance);
    m_Device->FinishRendering();
}

TEST_F(D3D12SkinningTest, ADestinationThatCannotTakeTheVerticesIsRefused)
{
    const std::vector<Matrix4x4f> bones(1, Bone(0.0f, 1.0f, 0.0f, 0.0f, 0.0f));
    GPUSkinningInstance* instance = m_Device->CreateGPUSkinningInstance();
    m_Device->UpdateSkinSourceData(instance, bones.data(), 1);
    const float source[6] = {1, 2, 3, 4, 5, 6};
    const int32_t influences[2] = {0, 0};
    GfxBuffer* from = MakeBuffer(kGfxBufferModeImmutable, source, sizeof(source));
    GfxBuffer* skin = MakeBuffer(kGfxBufferModeImmutable, influences, sizeof(influences));
    // Two vertices of 12 bytes need 24. The first buffer has the right mode but half the size; the
    // second has the size but not the mode. Each must be refused with one message.
    GfxBuffer* small = MakeBuffer(BufferD3D12::kModeRandomWrite, nullptr, 12);
    GfxBuffer* plain = MakeBuffer(kGfxBufferModeImmutable, nullptr, 24);
    Skin(from, skin, instance, 2, small, 1, 1);
    Skin(from, skin, instance, 2, plain, 1, 1);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("needs a random-write vertex buffer of 24 bytes")) << errors[0];
    m_Device->DeleteGPUSkinningInstance(instance);
    m_Device->FinishRendering();
}
