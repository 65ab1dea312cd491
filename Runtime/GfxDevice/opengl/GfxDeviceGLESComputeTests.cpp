// Compute on Mesa through the unified GL device: a kernel writes a storage buffer that reads back
// exactly, with a uniform set through the description the device resolved.

#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

#include <cstring>
#include <vector>

namespace
{
const int kRGBA32 = 4;     // the engine's texture format

// Element 0 gets 0 * 3 + 7 = 7, so even the first element differs from the zeros a new buffer
// holds. Binding 3 makes the test depend on the bind point the device resolves from the program.
const char* const kFillSource =
    "#version 430\n"
    "layout(local_size_x = 8) in;\n"
    "layout(std430, binding = 3) buffer Output { uint values[]; };\n"
    "uniform uint scale;\n"
    "void main() { uint i = gl_GlobalInvocationID.x; values[i] = i * scale + 7u; }\n";

// The caps are process-wide and hold the device's own values once it is created. The fixture
// copies both sets before that and puts them back afterwards, so tests that follow see the values
// from before.
class GfxDeviceGLESComputeTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedCapsGLES = GetGraphicsCapsGLES();
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(13));
        // A failed assertion ends SetUp, but the test framework still runs TearDown, where
        // deleting a null m_Device does nothing.
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    }
    void TearDown() override
    {
        // The device goes first, while its GL context still exists and the caps are still the ones
        // it worked with.
        delete m_Device;
        m_Device = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
        GetGraphicsCapsGLES() = m_SavedCapsGLES;
        OffscreenGLTest::TearDown();
    }
    ComputeProgramHandle Compile(const char* source)
    {
        // The length leaves out the terminating zero.
        return m_Device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), std::strlen(source));
    }

    GfxDeviceGLES* m_Device = nullptr;
    GraphicsCaps     m_SavedCaps;
    GraphicsCapsGLES m_SavedCapsGLES;
};
}

TEST_F(GfxDeviceGLESComputeTest, AKernelFillsAStorageBufferThatReadsBackExactly)
{
    ComputeProgramHandle program = Compile(kFillSource);
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> constantBuffers;
    std::vector<ComputeShaderParam> uniforms;
    // Fills kernel, constantBuffers and uniforms from the program. The uniform and the bind point
    // used below come from these results and not from literals, so a wrong resolve also shows up
    // as wrong buffer contents.
    m_Device->ResolveComputeProgramResources(program, kernel, constantBuffers, uniforms, false);
    ASSERT_EQ(kernel.inBuffers.size(), 1u);
    EXPECT_EQ(kernel.inBuffers[0].bindPoint, 3);
    ASSERT_EQ(uniforms.size(), 1u);
    EXPECT_EQ(uniforms[0].colCount, 1);
    EXPECT_NE(uniforms[0].type, 0);     // unsigned, not float
    EXPECT_TRUE(constantBuffers.empty());

    const ComputeBufferID buffer = m_Device->CreateComputeBufferID();
    const int kCount = 64;
    m_Device->CreateComputeBuffer(buffer, kCount, 4, 0);
    // Every bit is set beforehand, so a readback that wrote nothing could not pass for a
    // zero-filled buffer.
    std::vector<uint32_t> zeros(kCount, 0xFFFFFFFFu);
    m_Device->GetComputeBufferData(buffer, zeros.data(), kCount * 4);
    EXPECT_EQ(zeros, std::vector<uint32_t>(kCount, 0u));     // made zero-filled

    const uint32_t scale = 3;
    m_Device->SetComputeUniformParam(program, uniforms[0], 4, &scale);
    const uint32_t bindPoint = static_cast<uint32_t>(kernel.outBuffers[0].bindPoint);
    const ComputeBufferCounter noCounter;
    const int noTexture = 0, dim = kTexDim2D;
    // The struct takes the addresses of the locals above, one entry per output. It is used again
    // for the second dispatch, so those locals must live as long as it does.
    ComputeDispatchResources resources;
    resources.outputCount = 1;
    resources.outputBuffers = &buffer;
    resources.outputTextures = &noTexture;
    resources.outputDims = &dim;
    resources.outputBindPoints = &bindPoint;
    resources.outputCounters = &noCounter;
    m_Device->UpdateComputeResources(resources);
    // Groups, not elements: 64 / 8 = 8 groups of local size 8 run 64 invocations, one per element.
    m_Device->DispatchComputeProgram(program, kCount / 8, 1, 1);

    std::vector<uint32_t> values(kCount, 0);
    m_Device->GetComputeBufferData(buffer, values.data(), kCount * 4);
    // With a scale of 3 the values run from 7 at i = 0 to 196 at i = 63.
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(values[i], static_cast<uint32_t>(i * 3 + 7)) << i;

    // Data the CPU sets replaces the contents; the kernel then overwrites the first half only.
    std::vector<uint32_t> set(kCount, 1000u);
    m_Device->SetComputeBufferData(buffer, set.data(), kCount * 4);
    m_Device->UpdateComputeResources(resources);
    // 64 / 16 = 4 groups of 8 write elements 0 to 31 and leave 32 to 63 alone.
    m_Device->DispatchComputeProgram(program, kCount / 16, 1, 1);
    m_Device->GetComputeBufferData(buffer, values.data(), kCount * 4);
    // Both sides of the boundary are checked: element 31 is 31 * 3 + 7 = 100, and element 32 keeps
    // its 1000, a value the kernel does not produce for an index below 64.
    EXPECT_EQ(values[kCount / 2 - 1], static_cast<uint32_t>((kCount / 2 - 1) * 3 + 7));
    EXPECT_EQ(values[kCount / 2], 1000u);

    m_Device->DestroyComputeBuffer(buffer);
    m_Device->DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
}

TEST_F(GfxDeviceGLESComputeTest, ASourceThatDoesNotCompileGivesNoProgram)
{
    // The called function is declared nowhere, so the GLSL compiler rejects the text and the
    // handle must come back invalid.
    EXPECT_FALSE(Compile("#version 430\nlayout(local_size_x = 1) in;\nvoid main() { undefined(); }\n").IsValid());
}

TEST_F(GfxDeviceGLESComputeTest, AnUploadIntoATextureAGPUPassWroteWaitsForTheWriteFirst)
{
    const TextureID texture = m_Device->CreateTextureID();
    // 4 x 4 texels of four bytes, 64 bytes in all.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    m_Device->UploadTexture2D(texture, kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kRGBA32, 1, 0, 0, 0);
    MemoryBarriersGLES& barriers = m_Device->GetCompute().GetBarriers();
    const uint64_t before = barriers.GetCounter();
    m_Device->UploadTexture2D(texture, kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(before, barriers.GetCounter());     // nothing wrote it on the GPU: no barrier

    // As a kernel or a random-write draw leaves it: written by the GPU since the last barrier.
    const_cast<TextureGLES*>(m_Device->GetTextures().Find(texture))->lastWrite = barriers.GetWriteStamp();
    // The stamp is newer than the last barrier, so this upload has to issue one, which raises the
    // counter by one.
    m_Device->UploadTexture2D(texture, kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kRGBA32, 1, 0, 0, 0);
    EXPECT_EQ(before + 1, barriers.GetCounter());
    // The barrier just issued covers the earlier stamp, so the texture is stamped again before the
    // partial upload is tried.
    const_cast<TextureGLES*>(m_Device->GetTextures().Find(texture))->lastWrite = barriers.GetWriteStamp();
    m_Device->UploadTextureSubData2D(texture, pixels.data(), 4 * 4, 0, 0, 0, 2, 2, kRGBA32, 0);
    EXPECT_EQ(before + 2, barriers.GetCounter());
    m_Device->DeleteTexture(texture);
}
