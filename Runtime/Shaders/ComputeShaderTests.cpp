/*
 * Runs ComputeShader and ComputeBuffer against a recording graphics device, then checks the calls
 * it logged and the shader's own state. MakeVariant builds one small variant whose sizes, offsets
 * and bind points supply the numbers later tests expect, so a change there shifts expectations
 * further down. Loaded puts variants into a new shader and wakes it, which creates the kernels on
 * the device; tests then set values, bind resources, dispatch and compare the logged strings. The
 * fixture holds the device and the shaders for one test and destroys the shaders first. The stored
 * form is checked by writing and reading the same variants in both byte orders.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Shaders/ComputeShaderTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TestFixtures/ShaderObjectTest.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Gives -1 while the name table does not exist, and records named that way would all compare
// equal. Call it from inside a test, not from a static initialiser.
int Name(const char* text)
{
    return GetFastPropertyNameID(text);
}

// The generated name is the name with "_gen" added, so "output" also interns "output_gen". The
// temporary string may die at once because the name table keeps its own copy of the text. A
// counter left at -1 and -1 means the resource has none.
ComputeShaderResource Resource(const char* name, int bindPoint, int counterBind = -1, int counterOffset = -1)
{
    ComputeShaderResource resource;
    resource.name = Name(name);
    resource.generatedName = Name((std::string(name) + "_gen").c_str());
    resource.bindPoint = bindPoint;
    resource.counter.bindpoint = counterBind;
    resource.counter.offset = counterOffset;
    return resource;
}

// The offset is in bytes from the start of the parameter's own buffer, not of the combined block
// the shader keeps. The type, arraySize and rowCount fields stay at their defaults.
ComputeShaderParam Param(const char* name, int offset, int colCount)
{
    ComputeShaderParam param;
    param.name = Name(name);
    param.offset = offset;
    param.colCount = colCount;
    return param;
}

// Two kernels over two constant buffers of 16 and 32 bytes: "Main" binds both, "Other" only the first.
ComputeShaderVariant MakeVariant(int renderer, int level)
{
    ComputeShaderVariant variant;
    variant.targetRenderer = renderer;
    variant.targetLevel = level;
    ComputeShaderCB first;
    first.name = Name("FirstCB");
    first.byteSize = 16;
    // "gain" ends at 12 + 4 = 16, exactly the size of the buffer, while "edge" starts at 16 and
    // has no room at all. The two sit on either side of the bounds check.
    first.params = { Param("gain", 12, 1), Param("edge", 16, 1) };
    ComputeShaderCB second;
    second.name = Name("SecondCB");
    second.byteSize = 32;
    // "tint" has 32 - 24 = 8 bytes before the end, room for two floats but not for three. "gain"
    // appears a second time so that a test can tell which of the two buffers receives the value.
    second.params = { Param("tint", 24, 2), Param("gain", 0, 1) };
    variant.constantBuffers = { first, second };

    ComputeShaderKernel main;
    main.name = Name("Main");
    main.cbs = { Resource("FirstCB", 0), Resource("SecondCB", 1) };
    main.textures = { Resource("source", 3) };
    // Loading packs this pair into one word, (5 << 16) | 2.
    main.builtinSamplers = { { 5, 2 } };
    main.inBuffers = { Resource("input", 1) };
    // "output" has a counter at bind point 1, offset 8; "image" has none and is bound first as a
    // texture and then as a buffer in the dispatch test.
    main.outBuffers = { Resource("output", 4, 1, 8), Resource("image", 2) };
    // Five bytes here and one in the other kernel let the logged program sizes tell the kernels
    // apart. Neither length is a multiple of four, so the stored form also needs its padding.
    main.code = { 'c', 'o', 'd', 'e', '1' };
    ComputeShaderKernel other;
    other.name = Name("Other");
    // No constant buffer of the variant is called "Missing", so bind point 6 must not show up in
    // the loaded kernel.
    other.cbs = { Resource("FirstCB", 0), Resource("Missing", 6) };
    other.code = { 'x' };
    variant.kernels = { main, other };
    return variant;
}

class ComputeShaderTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        m_Device.reset(new RecordingGfxDevice("glcore45"));
        m_Device->SetRenderer(kGfxRendererD3D11);
        GetGraphicsCaps().hasComputeShaders = true;
        // The device has to be current before any shader is loaded, because AwakeFromLoad creates
        // kernels on it.
        SetGfxDevice(m_Device.get());
    }
    void TearDown() override
    {
        // Shaders go while the device is still current, since releasing their kernels calls
        // DestroyComputeProgram on it.
        for (ComputeShader* shader : m_Made)
        {
            shader->MainThreadCleanup();
            DestroySingleObject(shader);
        }
        // Unset before the device is freed, so that the global pointer does not outlive the
        // object.
        SetGfxDevice(nullptr);
        m_Device.reset();
        ShaderObjectTest::TearDown();
    }
    // The shader is registered for destruction in TearDown, so the reference stays good for the
    // whole test and the caller must not destroy it.
    ComputeShader& NewShader()
    {
        ComputeShader* shader = static_cast<ComputeShader*>(
            Object::Produce(ComputeShader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Made.push_back(shader);
        return *shader;
    }
    ComputeShader& Loaded(const std::vector<ComputeShaderVariant>& variants)
    {
        ComputeShader& shader = NewShader();
        // The variants must be in place before AwakeFromLoad, which chooses among them and builds
        // the kernels from its choice. They are copied, so a test can go on using its own.
        shader.GetVariants() = variants;
        shader.AwakeFromLoad(kDefaultAwakeFromLoad);
        return shader;
    }

    GraphicsCapsRestorer m_Caps;
    std::unique_ptr<RecordingGfxDevice> m_Device;
    // Plain pointers: the vector does not free the shaders, TearDown does.
    std::vector<ComputeShader*> m_Made;
};

// A failed ASSERT on a list's size leaves this helper before the loop that would index past the
// shorter list. It does not end the calling test, which carries on with its next statement.
void ExpectSameVariants(const std::vector<ComputeShaderVariant>& a, const std::vector<ComputeShaderVariant>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t v = 0; v < a.size(); ++v)
    {
        EXPECT_EQ(a[v].targetRenderer, b[v].targetRenderer);
        EXPECT_EQ(a[v].targetLevel, b[v].targetLevel);
        EXPECT_EQ(a[v].resourcesResolved, b[v].resourcesResolved);
        ASSERT_EQ(a[v].constantBuffers.size(), b[v].constantBuffers.size());
        for (size_t c = 0; c < a[v].constantBuffers.size(); ++c)
        {
            EXPECT_EQ(a[v].constantBuffers[c].name, b[v].constantBuffers[c].name);
            EXPECT_EQ(a[v].constantBuffers[c].byteSize, b[v].constantBuffers[c].byteSize);
            ASSERT_EQ(a[v].constantBuffers[c].params.size(), b[v].constantBuffers[c].params.size());
            for (size_t p = 0; p < a[v].constantBuffers[c].params.size(); ++p)
            {
                EXPECT_EQ(a[v].constantBuffers[c].params[p].name, b[v].constantBuffers[c].params[p].name);
                EXPECT_EQ(a[v].constantBuffers[c].params[p].offset, b[v].constantBuffers[c].params[p].offset);
                EXPECT_EQ(a[v].constantBuffers[c].params[p].colCount, b[v].constantBuffers[c].params[p].colCount);
            }
        }
        ASSERT_EQ(a[v].kernels.size(), b[v].kernels.size());
        for (size_t k = 0; k < a[v].kernels.size(); ++k)
        {
            const ComputeShaderKernel& x = a[v].kernels[k];
            const ComputeShaderKernel& y = b[v].kernels[k];
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.code, y.code);
            ASSERT_EQ(x.outBuffers.size(), y.outBuffers.size());
            for (size_t i = 0; i < x.outBuffers.size(); ++i)
            {
                EXPECT_EQ(x.outBuffers[i].name, y.outBuffers[i].name);
                EXPECT_EQ(x.outBuffers[i].generatedName, y.outBuffers[i].generatedName);
                EXPECT_EQ(x.outBuffers[i].bindPoint, y.outBuffers[i].bindPoint);
                EXPECT_EQ(x.outBuffers[i].counter.bindpoint, y.outBuffers[i].counter.bindpoint);
                EXPECT_EQ(x.outBuffers[i].counter.offset, y.outBuffers[i].counter.offset);
            }
            ASSERT_EQ(x.builtinSamplers.size(), y.builtinSamplers.size());
            for (size_t i = 0; i < x.builtinSamplers.size(); ++i)
            {
                EXPECT_EQ(x.builtinSamplers[i].sampler, y.builtinSamplers[i].sampler);
                EXPECT_EQ(x.builtinSamplers[i].bindPoint, y.builtinSamplers[i].bindPoint);
            }
            // These lists are compared by length alone. The cbs, textures and inBuffers entries
            // made by MakeVariant are the same record type as the outBuffers entries, which are
            // compared field by field above.
            EXPECT_EQ(x.cbs.size(), y.cbs.size());
            EXPECT_EQ(x.textures.size(), y.textures.size());
            EXPECT_EQ(x.inBuffers.size(), y.inBuffers.size());
        }
    }
}

// The stored form of a string: its length, the characters, padding to four bytes.
void AppendString(std::vector<uint8_t>& bytes, const std::string& text, bool bigEndian)
{
    const uint32_t length = static_cast<uint32_t>(text.size());
    // For a length of 4 the big-endian shifts 24, 16, 8, 0 give 0, 0, 0, 4; the little-endian ones
    // run the other way and give 4, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(length >> (bigEndian ? 24 - 8 * i : 8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
    // The padding counts from the start of the whole vector, so the string has to begin at a
    // multiple of four. "Blur" fills 4 + 4 bytes and needs none.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
}

// The same two variants go through a native round trip and a byte-swapped read. The source object
// cannot write the swapped form itself, so that input is put together by hand, and the last block
// checks this limit.
TEST_F(ComputeShaderTest, TheStoredFormReadsBackInBothByteOrders)
{
    const std::vector<ComputeShaderVariant> variants = { MakeVariant(kGfxRendererD3D11, 0), MakeVariant(kGfxRendererOpenGLCore, 12) };
    ComputeShader& source = NewShader();
    source.SetName("Blur");
    source.GetVariants() = variants;
    dynamic_array<uint8_t> native(kMemTempAlloc);
    WriteObjectToBytes(source, native, kNoTransferInstructionFlags);

    // The native form begins with the name, then the variant count and the first variant's kinds.
    ASSERT_GE(native.size(), 20u);
    // Twenty bytes in five groups of four: length 4, "Blur", two variants, then renderer 2 and
    // level 0 of the first. The little-endian numbers tie this check to a little-endian host.
    const uint8_t head[] = { 4, 0, 0, 0, 'B', 'l', 'u', 'r', 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(std::memcmp(native.data(), head, sizeof(head)), 0);
    ComputeShader& nativeCopy = NewShader();
    ReadObjectFromBytes(nativeCopy, native, kNoTransferInstructionFlags);
    EXPECT_STREQ(nativeCopy.GetName(), "Blur");
    ExpectSameVariants(nativeCopy.GetVariants(), variants);

    // The byte-swapped form: the name by hand, the variants through the swapping writer.
    std::vector<uint8_t> swapped;
    AppendString(swapped, "Blur", true);
    {
        dynamic_array<uint8_t> body(kMemTempAlloc);
        ByteArrayCacheWriter sink(body);
        StreamedBinaryWrite<1> writer;
        CachedWriter& cache = writer.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget());
        cache.InitWrite(sink);
        // Transfer takes its data by non-const reference because the same function also reads, so
        // the constant list is copied first.
        std::vector<ComputeShaderVariant> stored = variants;
        writer.Transfer(stored, "variants");
        // The cached writer has to be completed before the body is used; until then bytes may
        // still sit in its cache.
        ASSERT_TRUE(cache.CompleteWriting());
        swapped.insert(swapped.end(), body.begin(), body.end());
    }
    // Swapping changes the order of bytes within numbers, not the layout, so both forms have the
    // same length. The count follows the 8 bytes of the name, and its low byte comes last, at
    // index 11.
    ASSERT_EQ(swapped.size(), native.size());
    EXPECT_EQ(swapped[8 + 3], 2) << "the variant count is big-endian";
    dynamic_array<uint8_t> swappedBytes(kMemTempAlloc);
    for (uint8_t byte : swapped)
        swappedBytes.push_back(byte);
    ByteArrayCacheReader reader(swappedBytes);
    StreamedBinaryRead<1> read;
    ComputeShader& swappedCopy = NewShader();
    read.SetMemoryLabel(swappedCopy.GetMemoryLabel());
    read.GetCachedReader().InitRead(reader, 0, swappedBytes.size());
    swappedCopy.VirtualRedirectTransfer(read);
    // Ending exactly at the size shows that the reader consumed everything, paddings included, and
    // left no bytes over.
    EXPECT_EQ(read.GetCachedReader().End(), swappedBytes.size());
    EXPECT_STREQ(swappedCopy.GetName(), "Blur");
    ExpectSameVariants(swappedCopy.GetVariants(), variants);

    // The swapped write is not supported: it writes nothing.
    dynamic_array<uint8_t> none(kMemTempAlloc);
    ByteArrayCacheWriter noneSink(none);
    StreamedBinaryWrite<1> swappedWriter;
    CachedWriter& noneCache = swappedWriter.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget());
    noneCache.InitWrite(noneSink);
    // Not even the name is written, although the same writer type handled the bare variant list
    // above.
    source.VirtualRedirectTransfer(swappedWriter);
    ASSERT_TRUE(noneCache.CompleteWriting());
    EXPECT_TRUE(none.empty());
}

TEST_F(ComputeShaderTest, LoadingCreatesTheKernelsOfTheChosenVariantWithTheirBindings)
{
    // The matching variant is second in the list, so taking the first one blindly would fail here.
    ComputeShader& shader = Loaded({ MakeVariant(kGfxRendererOpenGLCore, 13), MakeVariant(kGfxRendererD3D11, 0) });
    ASSERT_EQ(shader.GetKernelCount(), 2);
    // The argument is the length of the kernel's code: 5 for "code1" and 1 for "x", in kernel
    // order. The constant buffers are created in a single call for both.
    EXPECT_EQ(m_Device->CallsNamed("CreateComputeProgram"), (std::vector<std::string>{ "CreateComputeProgram(5)", "CreateComputeProgram(1)" }));
    EXPECT_EQ(m_Device->CallsNamed("CreateComputeConstantBuffers"), std::vector<std::string>{ "CreateComputeConstantBuffers(2)" });
    EXPECT_EQ(shader.FindKernel(Name("Other")), 1);
    EXPECT_EQ(shader.FindKernel(Name("Nothing")), -1);

    const ComputeKernelRuntime* main = shader.GetKernelRuntime(0);
    // These arrays are indexed by the variant's constant buffer, not by the kernel's own list:
    // slot 0 is "FirstCB" and slot 1 is "SecondCB".
    EXPECT_EQ(main->cbBindPoints[0], 0);
    EXPECT_EQ(main->cbBindPoints[1], 1);
    EXPECT_EQ(main->textureBindPoints[0], 3);
    EXPECT_EQ(main->textureDims[0], kTexDim2D);
    // The sampler is in the upper 16 bits and the bind point in the lower 16, giving 0x50002.
    EXPECT_EQ(main->builtinSamplers[0], (5u << 16) | 2u);
    EXPECT_EQ(main->outCounters[0].bindpoint, 1);
    EXPECT_EQ(main->outCounters[0].offset, 8);
    // A buffer the variant does not have stays unbound.
    const ComputeKernelRuntime* other = shader.GetKernelRuntime(1);
    EXPECT_EQ(other->cbBindPoints[0], 0);
    EXPECT_EQ(other->cbBindPoints[1], -1);

    // A second load makes them anew; clean-up destroys them.
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    // The reload destroys the two old programs and creates two more, which makes four creations in
    // total.
    EXPECT_EQ(m_Device->CallsNamed("DestroyComputeProgram").size(), 2u);
    EXPECT_EQ(m_Device->CallsNamed("CreateComputeProgram").size(), 4u);
}

TEST_F(ComputeShaderTest, TheVariantOfTheRunningDeviceIsTheExactOrBestLowerLevelOfItsFamily)
{
    // Each case names the running renderer and level, the kinds on offer, the kind expected and
    // the list length afterwards. At level 10 with 6, 9 and 12 on offer, 12 is too high and 9 is
    // the best of the rest. At level 6 with only 9 on offer nothing fits, so a variant of the
    // device's own kind is added and the length goes from 1 to 2.
    struct Case { GfxDeviceRenderer renderer; int level; std::vector<std::pair<int, int>> variants; std::pair<int, int> chosen; size_t count; };
    const Case cases[] = {
        { kGfxRendererOpenGLCore, 10, { { 17, 6 }, { 17, 9 }, { 17, 12 } }, { 17, 9 }, 3 },
        { kGfxRendererOpenGLCore, 12, { { 17, 6 }, { 17, 9 }, { 17, 12 } }, { 17, 12 }, 3 },
        { kGfxRendererOpenGLCore, 6, { { 17, 9 } }, { 17, 6 }, 2 },
        { kGfxRendererOpenGLES3x, 3, { { 11, 2 }, { 11, 4 } }, { 11, 2 }, 2 },
        { kGfxRendererOpenGLES3x, 3, { { 11, 8 } }, { 11, 3 }, 2 },
        { kGfxRendererD3D11, 0, { { 2, 0 }, { 2, 1 } }, { 2, 0 }, 2 },
        { kGfxRendererD3D11, 0, { { 17, 13 } }, { 2, 0 }, 2 },
    };
    for (const Case& c : cases)
    {
        m_Device->SetRenderer(c.renderer);
        m_Device->contextLevel = c.level;
        ComputeShader& shader = NewShader();
        for (const std::pair<int, int>& kind : c.variants)
        {
            // These variants have no kernels and the shader is not woken: the choice rests on
            // renderer and level alone.
            shader.GetVariants().emplace_back();
            shader.GetVariants().back().targetRenderer = kind.first;
            shader.GetVariants().back().targetLevel = kind.second;
        }
        // With kGfxRendererCount as the renderer, the choice follows the current device and its
        // context level, and the 0 given as level is not used.
        const ComputeShaderVariant& chosen = shader.GetCompatibleVariant(kGfxRendererCount, 0);
        EXPECT_EQ(chosen.targetRenderer, c.chosen.first) << c.renderer << " " << c.level;
        EXPECT_EQ(chosen.targetLevel, c.chosen.second) << c.renderer << " " << c.level;
        // An unchanged length means an existing variant was picked; one more means it had to be
        // added.
        EXPECT_EQ(shader.GetVariants().size(), c.count) << c.renderer << " " << c.level;
    }
}

TEST_F(ComputeShaderTest, AnOpenGLDeviceDropsTheConstantBuffersAndSetsValuesAsUniforms)
{
    m_Device->SetRenderer(kGfxRendererOpenGLCore);
    m_Device->contextLevel = 13;
    ComputeShader& shader = Loaded({ MakeVariant(kGfxRendererOpenGLCore, 13) });
    // MakeVariant supplied two constant buffers, so the empty list shows that loading itself
    // removed them from the chosen variant.
    EXPECT_TRUE(shader.GetCompatibleVariant(kGfxRendererCount, 0).constantBuffers.empty());
    EXPECT_EQ(m_Device->CallsNamed("CreateComputeConstantBuffers"), std::vector<std::string>{ "CreateComputeConstantBuffers(0)" });
    // The recording device resolves no uniforms: a value reaches no kernel and nothing else.
    const float value = 2.0f;
    shader.SetValueParam(Name("gain"), 4, &value);
    EXPECT_TRUE(m_Device->CallsNamed("SetComputeUniformParam").empty());
    // With no constant buffers there is no block to write to, and so no dirty bit to set.
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
}

TEST_F(ComputeShaderTest, MoreThanSixteenEntriesInAnyListRefuseTheKernels)
{
    // Each function enlarges one list to 17, one past the limit. The kernel lists are grown in the
    // first or the second kernel, so the check has to cover all kernels and not just the first.
    // The list name must appear in the error text.
    struct Case { const char* list; void (*grow)(ComputeShaderVariant&); };
    const Case cases[] = {
        { "constant buffers", [](ComputeShaderVariant& v) { v.constantBuffers.resize(17); } },
        { "textures", [](ComputeShaderVariant& v) { v.kernels[1].textures.resize(17); } },
        { "samplers", [](ComputeShaderVariant& v) { v.kernels[0].builtinSamplers.resize(17); } },
        { "buffers", [](ComputeShaderVariant& v) { v.kernels[0].inBuffers.resize(17); } },
        { "buffers", [](ComputeShaderVariant& v) { v.kernels[1].outBuffers.resize(17); } },
    };
    for (const Case& c : cases)
    {
        // Earlier cases leave messages and calls behind; without this the count of exactly one
        // error would fail from the second case on.
        s_Callbacks.clear();
        m_Device->calls.clear();
        ComputeShaderVariant variant = MakeVariant(kGfxRendererD3D11, 0);
        c.grow(variant);
        ComputeShader& shader = Loaded({ variant });
        EXPECT_EQ(shader.GetKernelCount(), 0) << c.list;
        EXPECT_EQ(shader.FindKernel(Name("Main")), -1) << c.list;
        EXPECT_TRUE(m_Device->CallsNamed("CreateComputeProgram").empty()) << c.list;
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << c.list;
        EXPECT_NE(errors[0].find(std::string("more than 16 ") + c.list), std::string::npos) << errors[0];
        // A refused shader has zero kernels, so index 0 is already out of range and the dispatch
        // reaches no program.
        shader.DispatchComputeShader(0, 1, 1, 1);
        EXPECT_TRUE(m_Device->CallsNamed("DispatchComputeProgram").empty());
    }
    // Sixteen of each are taken.
    ComputeShaderVariant variant = MakeVariant(kGfxRendererD3D11, 0);
    // The limit is inclusive, and 16 entries in two lists of one kernel do not add up against each
    // other.
    variant.kernels[0].textures.resize(16);
    variant.kernels[0].outBuffers.resize(16);
    EXPECT_EQ(Loaded({ variant }).GetKernelCount(), 2);
}

TEST_F(ComputeShaderTest, ValuesPastTheEndOfTheirConstantBufferAreDropped)
{
    ComputeShader& shader = Loaded({ MakeVariant(kGfxRendererD3D11, 0) });
    const float values[3] = { 1.5f, 2.5f, 3.5f };
    // "gain" is first found in the 16-byte buffer at offset 12 (byteSize - 4): written there.
    shader.SetValueParam(Name("gain"), 4, values);
    // Bit 0 is the first buffer. Bit 1 stays clear although "SecondCB" has a "gain" too, so the
    // value went to one buffer only.
    EXPECT_EQ(shader.GetDirtyMask(), 1u);
    float stored = 0;
    std::memcpy(&stored, shader.GetConstantData().data() + 12, 4);
    EXPECT_EQ(stored, 1.5f);
    // "edge" sits at offset 16 = byteSize: dropped.
    shader.SetValueParam(Name("edge"), 4, values);
    // Three floats for "tint" at offset 24 = byteSize - 8 of the second buffer: dropped whole.
    shader.SetValueParam(Name("tint"), 12, values);
    EXPECT_EQ(shader.GetDirtyMask(), 1u);
    const std::vector<uint8_t> block = shader.GetConstantData();
    // The block holds the buffers back to back, 16 + 32 = 48 bytes, with the second starting at
    // byte 16.
    EXPECT_EQ(block.size(), 48u);
    EXPECT_EQ(std::count(block.begin() + 16, block.end(), 0), 32) << "nothing reached the second buffer";
    shader.SetValueParam(Name("tint"), 8, values);
    EXPECT_EQ(shader.GetDirtyMask(), 3u);
    // The second float of "tint" lies at 24 + 4 = 28 within its buffer, hence at 16 + 28 = 44 in
    // the block.
    std::memcpy(&stored, shader.GetConstantData().data() + 16 + 28, 4);
    EXPECT_EQ(stored, 2.5f);
}

TEST_F(ComputeShaderTest, ADispatchSendsTheDirtyBuffersAndClearsOnlyThoseItsKernelBinds)
{
    ComputeShader& shader = Loaded({ MakeVariant(kGfxRendererD3D11, 0) });
    const float values[2] = { 1, 2 };
    shader.SetValueParam(Name("gain"), 4, values);
    shader.SetValueParam(Name("tint"), 8, values);
    shader.SetBufferParam(0, Name("input"), 21);
    shader.SetBufferParam(0, Name("output"), 22);
    shader.SetTextureParam(0, Name("image"), 31, kTexDim2D);
    // Drops the calls made while loading, so that the whole log can be compared with the two
    // dispatches below.
    m_Device->calls.clear();

    shader.DispatchComputeShader(1, 8, 4, 1);       // "Other" binds the first buffer only
    EXPECT_EQ(shader.GetDirtyMask(), 2u);
    shader.DispatchComputeShader(0, 2, 2, 2);
    EXPECT_EQ(shader.GetDirtyMask(), 0u);
    // Both buffers are dirty at first, so the mask sent is 0x3. Kernel 1 binds only the first,
    // which clears bit 0 and leaves 0x2 for the next dispatch to send. In the last list of
    // UpdateComputeResources the prefix tells the kind of binding: 0:22 is a buffer and 1:31 a
    // texture. Kernels 0 and 1 run programs 1 and 2, as numbered by the recording device.
    const std::vector<std::string> expected = {
        "UpdateComputeConstantBuffers(2, 0x3)", "UpdateComputeResources(0, [], [])", "DispatchComputeProgram(2, 8, 4, 1)",
        "UpdateComputeConstantBuffers(2, 0x2)", "UpdateComputeResources(1, [21], [0:22 1:31])", "DispatchComputeProgram(1, 2, 2, 2)",
    };
    EXPECT_EQ(m_Device->calls, expected);

    // Binding a buffer to the image slot makes it a buffer slot again.
    shader.SetBufferParam(0, Name("image"), 23);
    m_Device->calls.clear();
    shader.DispatchComputeShader(0, 1, 1, 1);
    // The slot changes from 1:31 to 0:23, so the kind is replaced along with the identifier. Input
    // 21 and output 22 are still bound from before the earlier dispatches.
    EXPECT_EQ(m_Device->CallsNamed("UpdateComputeResources"), std::vector<std::string>{ "UpdateComputeResources(1, [21], [0:22 0:23])" });
}

TEST_F(ComputeShaderTest, ADispatchOutOfRangeDoesNothingAndWithoutComputeItIsAnError)
{
    ComputeShader& shader = Loaded({ MakeVariant(kGfxRendererD3D11, 0) });
    m_Device->calls.clear();
    shader.DispatchComputeShader(2, 1, 1, 1);
    // The -1 that FindKernel gives for an unknown name becomes 4294967295 here, so an unchecked
    // result is simply out of range and is ignored without an error.
    shader.DispatchComputeShader(static_cast<unsigned>(-1), 1, 1, 1);
    EXPECT_TRUE(m_Device->calls.empty());
    EXPECT_TRUE(Errors().empty());

    // Switched off after loading, with kernel 0 still present, so the dispatch itself must test
    // the capability.
    GetGraphicsCaps().hasComputeShaders = false;
    shader.DispatchComputeShader(0, 1, 1, 1);
    EXPECT_EQ(Errors(), std::vector<std::string>{ "Platform does not support compute shaders" });
    EXPECT_TRUE(m_Device->calls.empty());
}

TEST_F(ComputeShaderTest, BufferDataIsClampedToWholeElementsOfTheBuffer)
{
    ComputeBuffer buffer(4, 4, 0);
    const ComputeBufferID id = buffer.GetBufferID();
    ASSERT_NE(id, 0u);
    uint8_t bytes[100] = {};
    // The buffer holds four elements of 4 bytes, 16 in all. Ten bytes round down to two elements,
    // 8; a hundred are cut to 16; reading seven gives 4. Null data makes no device call.
    buffer.SetData(bytes, 10);
    buffer.SetData(bytes, 100);
    buffer.GetData(bytes, 7);
    buffer.SetData(nullptr, 10);
    const std::string n = std::to_string(id);
    EXPECT_EQ(m_Device->calls, (std::vector<std::string>{ "CreateComputeBuffer(" + n + ", 4, 4, 0)", "SetComputeBufferData(" + n + ", 8)",
                                                          "SetComputeBufferData(" + n + ", 16)", "GetComputeBufferData(" + n + ", 4)" }));

    // Counts are copied only out of append or counter buffers.
    ComputeBuffer append(2, 4, kComputeBufferAppend);
    m_Device->calls.clear();
    // The first argument is the source. A plain buffer has no count, so this direction is ignored,
    // while the reverse copies to byte offset 4.
    ComputeBuffer::CopyCount(&buffer, &append, 0);
    EXPECT_TRUE(m_Device->calls.empty());
    ComputeBuffer::CopyCount(&append, &buffer, 4);
    EXPECT_EQ(m_Device->calls, std::vector<std::string>{ "CopyComputeBufferCount(" + std::to_string(append.GetBufferID()) + ", " + n + ", 4)" });

    buffer.Release();
    EXPECT_EQ(buffer.GetBufferID(), 0u);
    m_Device->calls.clear();
    // After Release the identifier is 0, and both setting data and releasing again do nothing on
    // the device.
    buffer.SetData(bytes, 16);
    buffer.Release();
    EXPECT_TRUE(m_Device->calls.empty());
}
