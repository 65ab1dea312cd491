/*
 * Runs ComputeGLES against a fake GL driver that records calls as text, then compares the record,
 * the log and the object's own state with what a series of draws and dispatches must leave behind.
 * Several tests follow one chain: a GPU write stamps a buffer or texture, a later use compares
 * that stamp with the last barrier of the kind it needs, and a flush before the draw or dispatch
 * issues what is pending. The others cover random-write slots, counters, uniforms, samplers and a
 * missing compute capability. Where only the later steps matter, m_Fake.calls is cleared after the
 * preparation, so the expected lists hold nothing from the setup.
 */
#include "Runtime/GfxDevice/opengl/ComputeGLES.h"

#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Core 4.5 on the recording driver: compute, clear-buffer and direct state access all present.
class ComputeGLESTest : public FakeGLTest
{
protected:
    // The base fixture and Start come first because ComputeGLES is handed m_Api and m_Textures and
    // works through them from then on.
    void SetUp() override
    {
        FakeGLTest::SetUp();
        Start(13);
        m_Compute.reset(new ComputeGLES(m_Api, m_Textures));
    }
    // Takes things down in the reverse order of use: ComputeGLES goes while the buffer manager and
    // the fake driver still exist, then the manager, then the driver fixture.
    void TearDown() override
    {
        m_Compute.reset();
        ReleaseBufferManagerGLES();
        FakeGLTest::TearDown();
    }
    ComputeProgramHandle MakeProgram()
    {
        const char source[] = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n";
        // The length leaves out the terminating zero that sizeof counts, so the program source is
        // the text alone.
        return m_Compute->CreateProgram(reinterpret_cast<const uint8_t*>(source), sizeof(source) - 1);
    }
    // A dispatch reading the buffer as storage buffer 0.
    void DispatchReading(ComputeProgramHandle program, ComputeBufferID buffer)
    {
        const int bindPoint = 0;
        const ComputeBufferCounter noCounter;
        // The resources hold pointers to the locals and the parameter, not copies, so these must
        // stay in scope through UpdateResources and Dispatch.
        ComputeDispatchResources resources;
        resources.inputCount = 1;
        resources.inputBuffers = &buffer;
        resources.inputBindPoints = &bindPoint;
        resources.inputCounters = &noCounter;
        m_Compute->UpdateResources(resources);
        m_Compute->Dispatch(program, 1, 1, 1);
    }
    // A dispatch writing the buffer as random-write target 0.
    void DispatchWriting(ComputeProgramHandle program, ComputeBufferID buffer)
    {
        const uint32_t bindPoint = 0;
        const ComputeBufferCounter noCounter;
        // An output slot has both a buffer and a texture entry. The zero texture ID leaves the
        // buffer as the slot's target, but the texture and dimension arrays still need an entry
        // for it.
        const int noTexture = 0, dim = kTexDim2D;
        ComputeDispatchResources resources;
        resources.outputCount = 1;
        resources.outputBuffers = &buffer;
        resources.outputTextures = &noTexture;
        resources.outputDims = &dim;
        resources.outputBindPoints = &bindPoint;
        resources.outputCounters = &noCounter;
        m_Compute->UpdateResources(resources);
        m_Compute->Dispatch(program, 4, 1, 1);
    }
    // The barrier calls (as the bits written in hexadecimal) and dispatches recorded, in order.
    std::vector<std::string> BarriersAndDispatches() const
    {
        std::vector<std::string> found;
        for (const std::string& call : m_Fake.calls)
        {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that does not scan the rest of the call.
            if (call.rfind("glMemoryBarrier(", 0) == 0)
            {
                char text[32];
                // The prefix "glMemoryBarrier(" is 16 characters long, so the number starts at
                // index 16, and stoul stops at the closing bracket. A recorded
                // "glMemoryBarrier(8192)" becomes "barrier 0x2000".
                std::snprintf(text, sizeof(text), "barrier 0x%X", static_cast<unsigned>(std::stoul(call.substr(16))));
                found.push_back(text);
            }
            else if (call.rfind("glDispatchCompute(", 0) == 0)
                found.push_back("dispatch");
            else if (call.rfind("glMapNamedBufferRange(", 0) == 0)
                found.push_back("map");
        }
        return found;
    }
    // Counts the captured messages of one type that contain the text, so a test can tell a warning
    // given once from one repeated at each draw. The lock is held for the whole walk because the
    // list is shared static state.
    static size_t Logged(LogType type, const char* text)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
        {
            if (callback.type == type && callback.message.find(text) != TolvaStr::npos)
                ++count;
        }
        return count;
    }

    // Declared before m_Compute, which is constructed with it: members are destroyed in reverse
    // order, so the textures outlive their user.
    TexturesGLES m_Textures{ m_Api };
    std::unique_ptr<ComputeGLES> m_Compute;
};
}

TEST_F(ComputeGLESTest, ABufferAPixelShaderWroteNeedsAStorageBarrierOnTheNextTwoDispatchesOnly)
{
    ComputeProgramHandle program = MakeProgram();
    ASSERT_TRUE(program.IsValid());
    m_Compute->CreateBuffer(7, 16, 4, 0);
    m_Compute->SetRandomWriteBuffer(1, 7);
    // With a buffer in a random-write slot, preparing a draw counts as a GPU write and stamps the
    // buffer. With the counter at 0 the stamp is 1. The first dispatch's barrier records 0 and
    // moves the counter to 1, the second records 1, and at the third the stamp is no longer later
    // than the record.
    m_Compute->BeforeDraw();
    // The slot is emptied so that the buffer is only read from here on.
    m_Compute->ClearRandomWriteTargets();
    m_Fake.calls.clear();

    for (int i = 0; i < 3; ++i)
        DispatchReading(program, 7);
    // A write is stamped one past the counter and a barrier records the counter before it grows,
    // so the second dispatch still needs the barrier and the third does not.
    const std::vector<std::string> expected = { "barrier 0x2000", "dispatch", "barrier 0x2000", "dispatch", "dispatch" };
    EXPECT_EQ(BarriersAndDispatches(), expected);
    // The handle is passed by reference and reset by the call, which is why the same variable is
    // invalid afterwards.
    m_Compute->DestroyProgram(program);
    EXPECT_FALSE(program.IsValid());
}

// A CPU read has to wait for shader writes as a dispatch does, but with the buffer-update bit,
// 0x200, in place of the storage bit, 0x2000. The barrier must come before the map, or the mapped
// bytes could predate the kernel's writes.
TEST_F(ComputeGLESTest, ReadingABufferADispatchWroteIssuesTheBufferUpdateBarrierBeforeMapping)
{
    ComputeProgramHandle program = MakeProgram();
    m_Compute->CreateBuffer(3, 4, 4, 0);
    DispatchWriting(program, 3);
    m_Fake.calls.clear();

    // As with dispatches, the read after the first still sees a write past the barrier's counter.
    uint8_t read[16];
    // The size is that of the whole buffer, 4 times 4 bytes, and each pass maps it again, so a
    // "map" entry appears even when no barrier is needed.
    for (int i = 0; i < 3; ++i)
        m_Compute->GetBufferData(3, read, sizeof(read));
    const std::vector<std::string> expected = { "barrier 0x200", "map", "barrier 0x200", "map", "map" };
    EXPECT_EQ(BarriersAndDispatches(), expected);
    m_Compute->DestroyProgram(program);
}

// An upload only marks its barrier as pending. The flush of a dispatch uses a mask without the
// buffer-update bit, so the bit outlives the dispatch and stays for a later flush whose mask
// includes it.
TEST_F(ComputeGLESTest, AnUploadLeavesItsBarrierPendingForDispatchesWhichNeverIssueIt)
{
    ComputeProgramHandle program = MakeProgram();
    m_Compute->CreateBuffer(5, 4, 4, 0);
    const uint8_t data[16] = { 1, 2, 3 };
    // Before any barrier the counter is 0, no later than the last buffer-update barrier.
    m_Compute->SetBufferData(5, data, sizeof(data));
    EXPECT_EQ(m_Compute->GetBarriers().GetPending(), 0u);
    // A storage barrier moves the counter on: the next upload is later than any buffer-update barrier.
    m_Compute->SetRandomWriteBuffer(0, 5);
    m_Compute->BeforeDraw();
    m_Compute->ClearRandomWriteTargets();
    // This read follows the random-write draw, so it issues a storage barrier and the counter goes
    // from 0 to 1. The upload below is then stamped 1, later than the 0 on record for buffer
    // updates, and its bit becomes pending.
    DispatchReading(program, 5);
    m_Compute->SetBufferData(5, data, sizeof(data));
    EXPECT_EQ(m_Compute->GetBarriers().GetPending(), static_cast<GLbitfield>(GL_BUFFER_UPDATE_BARRIER_BIT));
    m_Fake.calls.clear();

    m_Compute->Dispatch(program, 1, 1, 1);
    const std::vector<std::string> expected = { "dispatch" };
    EXPECT_EQ(BarriersAndDispatches(), expected);
    EXPECT_EQ(m_Compute->GetBarriers().GetPending(), static_cast<GLbitfield>(GL_BUFFER_UPDATE_BARRIER_BIT));
    // The dispatch narrows the mask only for its own flush. Were the default not restored, the
    // next draw would flush with the dispatch's mask and hold back kinds it needs.
    EXPECT_EQ(m_Compute->GetBarriers().GetMask(), kGLBarrierMaskDefault);
    m_Compute->DestroyProgram(program);
}

// A flush issues the pending bits that are in its mask and keeps the others. In the second case
// 0x2001 is pending: the dispatch mask lets 0x2000 through and 0x1 stays. In the last case the
// default mask lacks the command bit, so no GL call is made and 0x40 stays.
TEST_F(ComputeGLESTest, FlushIssuesOnlyThePendingKindsOfItsMaskInOneCall)
{
    struct Case { GLbitfield mask; std::vector<int> kinds; GLbitfield issued; GLbitfield left; };
    const Case cases[] = {
        { kGLBarrierMaskDefault, { kGLBarrierVertexAttribArray, kGLBarrierShaderStorage }, 0x2001, 0 },
        { kGLBarrierMaskDispatch, { kGLBarrierVertexAttribArray, kGLBarrierShaderStorage }, 0x2000, 0x1 },
        { kGLBarrierMaskIndirect, { kGLBarrierCommand, kGLBarrierTextureUpdate }, 0x40, 0x100 },
        { kGLBarrierMaskDefault, { kGLBarrierCommand }, 0, 0x40 },
    };
    for (const Case& c : cases)
    {
        // A new object for each case starts with its counter at 0 and nothing pending, so the
        // cases cannot influence one another.
        MemoryBarriersGLES barriers(m_Api);
        for (int kind : c.kinds)
            barriers.AddPending(barriers.GetWriteStamp(), kind);
        m_Fake.calls.clear();
        barriers.SetMask(c.mask);
        barriers.FlushPending();
        const std::vector<std::string> issued = m_Fake.CallsOf("glMemoryBarrier");
        if (c.issued == 0)
            EXPECT_TRUE(issued.empty());
        else
            EXPECT_EQ(issued, std::vector<std::string>{ FakeGL::Call("glMemoryBarrier", c.issued) });
        EXPECT_EQ(barriers.GetPending(), c.left) << std::hex << c.mask;
        // The counter moves by one for a flush, however many kinds went out, and also in the last
        // case, where none did.
        EXPECT_EQ(barriers.GetCounter(), 1u);
        // A mask set by SetMask lasts for one flush only, so a caller with special needs must set
        // it again before the next.
        EXPECT_EQ(barriers.GetMask(), kGLBarrierMaskDefault);
    }
}

// The valid slots are 0 to 7: index 8 is the first past the end and -1 the last before the start.
// Both setters, for textures and for buffers, make the same check and give the same warning.
TEST_F(ComputeGLESTest, RandomWriteSlotsOutsideZeroToSevenWarnAndChangeNothing)
{
    m_Compute->SetRandomWriteTexture(8, 4);
    m_Compute->SetRandomWriteBuffer(-1, 4);
    EXPECT_EQ(Logged(LogType_Warning, "Random write target index out of bounds"), 2u);
    EXPECT_FALSE(m_Compute->HasActiveRandomWriteTarget());
    // No buffer 4 has been created here. A slot counts as active from the ID stored in it, without
    // a lookup of the buffer.
    m_Compute->SetRandomWriteBuffer(3, 4);
    EXPECT_TRUE(m_Compute->HasActiveRandomWriteTarget());
    m_Compute->ClearRandomWriteTargets();
    EXPECT_FALSE(m_Compute->HasActiveRandomWriteTarget());
}

// A draw starts the counter afresh, whereas a dispatch carries it on. SetRandomWriteBuffer says
// nothing about a counter, so the draw depends on the slot and offset that the earlier dispatch
// stored in the buffer.
TEST_F(ComputeGLESTest, ARandomWriteBufferWithACounterHasItClearedBeforeEveryDraw)
{
    ComputeProgramHandle program = MakeProgram();
    m_Compute->CreateBuffer(9, 4, 4, kComputeBufferAppend);
    // A dispatch binds the counter of the buffer at slot 2, offset 8.
    const ComputeBufferID buffer = 9;
    const uint32_t bindPoint = 0;
    ComputeBufferCounter counter;
    counter.bindpoint = 2;
    counter.offset = 8;
    const int noTexture = 0, dim = kTexDim2D;
    ComputeDispatchResources resources;
    resources.outputCount = 1;
    resources.outputBuffers = &buffer;
    resources.outputTextures = &noTexture;
    resources.outputDims = &dim;
    resources.outputBindPoints = &bindPoint;
    resources.outputCounters = &counter;
    m_Compute->UpdateResources(resources);
    EXPECT_TRUE(m_Fake.CallsOf("glClearNamedBufferSubData").empty());    // a dispatch keeps the count
    m_Compute->Dispatch(program, 1, 1, 1);
    // Clearing the record here leaves just the two draws below, one counter clear for each.
    m_Fake.calls.clear();

    m_Compute->SetRandomWriteBuffer(0, 9);
    m_Compute->BeforeDraw();
    m_Compute->BeforeDraw();
    const std::vector<std::string> clears = m_Fake.CallsOf("glClearNamedBufferSubData");
    ASSERT_EQ(clears.size(), 2u);
    // The fragment is the offset and size of the cleared range: 4 bytes, one counter, at the
    // offset 8 given to the dispatch.
    EXPECT_NE(clears[0].find(",8,4,"), std::string::npos) << clears[0];
    // The counter's slot is still the dispatch's 2, not the random-write slot 0 that the draws
    // used.
    EXPECT_EQ(m_Compute->FindBuffer(9)->counterBinding, 2);
    m_Compute->DestroyProgram(program);
}

// The byte size is turned into a count of 4-byte elements and compared with what the parameter
// holds, here 4. With 20 bytes there are 5 elements, so the first 4 are written with a warning.
// With 12 bytes there are 3, and nothing is written, since a partly set vector would mix old and
// new values.
TEST_F(ComputeGLESTest, AUniformTakesWhatFitsAndRefusesTooLittle)
{
    ComputeProgramHandle program = MakeProgram();
    ComputeShaderParam param;
    param.type = 0;
    param.offset = 5;       // the location
    param.arraySize = 1;
    param.colCount = 4;
    const float values[5] = { 1, 2, 3, 4, 5 };

    m_Compute->SetUniformParam(program, param, 20, values);
    EXPECT_EQ(Logged(LogType_Warning, "ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. The excess data is being discarded."), 1u);
    const std::vector<std::string> written = m_Fake.CallsOf("glProgramUniform4fv");
    ASSERT_EQ(written.size(), 1u);
    // After the program name come location 5, a count of 1 vector and the values 1 to 4. The
    // closing bracket right after the 4 shows that the fifth value was dropped.
    EXPECT_NE(written[0].find(",5,1,1,2,3,4)"), std::string::npos) << written[0];

    m_Compute->SetUniformParam(program, param, 12, values);
    EXPECT_EQ(Logged(LogType_Error, "ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not set uniform."), 1u);
    // Still the one call from the first write: the refused one never reached GL.
    EXPECT_EQ(m_Fake.CallsOf("glProgramUniform4fv").size(), 1u);
    m_Compute->DestroyProgram(program);
}

// The format is checked at each draw and not when the slot is set, so two draws with the rejected
// texture warn twice. Both outcomes are forced through the capability table, whatever the fake
// driver would report.
TEST_F(ComputeGLESTest, ATextureOfAFormatImagesCannotTakeWarnsAtEveryDrawAndIsNotBound)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRandomWriteFormat[0] = false;
    caps.supportsRandomWriteFormat[2] = true;
    m_Textures.Register(11, 501, kTexDim2D);
    m_Textures.Register(12, 502, kTexDim2D);
    TextureGLES& rejected = m_Textures.Make(11, kTexDim2D);
    rejected.renderTextureFormat = 0;
    TextureGLES& accepted = m_Textures.Make(12, kTexDim2D);
    accepted.renderTextureFormat = 2;

    m_Compute->SetRandomWriteTexture(0, 11);
    m_Compute->BeforeDraw();
    m_Compute->BeforeDraw();
    EXPECT_EQ(Logged(LogType_Warning, "Bad render texture format for random writes: Not supported as GL image unit format."), 2u);
    EXPECT_TRUE(m_Fake.CallsOf("glBindImageTexture").empty());

    // Setting slot 0 again replaces the rejected texture, so the next draw binds only the accepted
    // one.
    m_Compute->SetRandomWriteTexture(0, 12);
    m_Compute->BeforeDraw();
    const std::vector<std::string> bound = m_Fake.CallsOf("glBindImageTexture");
    ASSERT_EQ(bound.size(), 1u);
    std::string prefix = FakeGL::Call("glBindImageTexture", 0, accepted.name, 0, 1, 0, GL_READ_WRITE);
    // The closing bracket becomes a comma so that the text matches the start of a call with one
    // more argument. The image format, the last argument of glBindImageTexture, is thereby left
    // out of the comparison.
    prefix.back() = ',';
    EXPECT_EQ(bound[0].rfind(prefix, 0), 0u) << bound[0];
    m_Textures.Unregister(11);
    m_Textures.Unregister(12);
}

// Clearing takes the slots' images and buffers off their bindings: later draws write into none.
TEST_F(ComputeGLESTest, ClearingRandomWriteTargetsUnbindsTheirImagesAndBuffers)
{
    GetGraphicsCaps().supportsRandomWriteFormat[2] = true;
    m_Textures.Register(12, 502, kTexDim2D);
    m_Textures.Make(12, kTexDim2D).renderTextureFormat = 2;
    m_Compute->CreateBuffer(9, 4, 4, 0);
    // The image and the buffer take different slots, 1 and 2, so the unbinding calls below show
    // that each target is released at its own index.
    m_Compute->SetRandomWriteTexture(1, 12);
    m_Compute->SetRandomWriteBuffer(2, 9);
    m_Compute->BeforeDraw();
    ASSERT_EQ(m_Fake.CallsOf("glBindImageTexture").size(), 1u);
    m_Fake.calls.clear();

    m_Compute->ClearRandomWriteTargets();
    // An image unit is released by binding texture 0 to it. The access and format still have to be
    // valid values even though no texture is attached.
    EXPECT_EQ(m_Fake.CallsOf("glBindImageTexture"),
              std::vector<std::string>{ FakeGL::Call("glBindImageTexture", 1, 0, 0, 0, 0, GL_READ_ONLY, GL_R8) });
    EXPECT_EQ(m_Fake.CallsOf("glBindBufferBase"), std::vector<std::string>{ FakeGL::Call("glBindBufferBase", GL_SHADER_STORAGE_BUFFER, 2, 0) });
    m_Fake.calls.clear();
    m_Compute->BeforeDraw();
    EXPECT_TRUE(m_Fake.CallsOf("glBindImageTexture").empty());
    EXPECT_TRUE(m_Fake.CallsOf("glBindBufferBase").empty());
    m_Compute->DestroyBuffer(9);
    m_Textures.Unregister(12);
}

TEST_F(ComputeGLESTest, WithoutComputeNothingIsMadeOrBound)
{
    // The capability is turned off after SetUp has already made ComputeGLES, so the calls below
    // must consult it themselves and cannot rely on a check at construction.
    GetGraphicsCapsGLES().hasComputeShader = false;
    EXPECT_FALSE(MakeProgram().IsValid());
    m_Compute->CreateBuffer(1, 4, 4, 0);
    EXPECT_EQ(m_Compute->FindBuffer(1), nullptr);
    ConstantBufferHandle handles[2];
    const int sizes[2] = { 16, 32 };
    m_Compute->CreateConstantBuffers(2, sizes, handles);
    EXPECT_FALSE(handles[0].IsValid());
    EXPECT_FALSE(handles[1].IsValid());
}

// A sampler object bound to a unit overrides the texture's own filter and wrap settings. It must
// therefore leave the unit when the dispatch ends, or later draws using that unit would sample
// with the kernel's settings.
TEST_F(ComputeGLESTest, AKernelsTextureTakesTheBuiltInSamplerOfItsUnitUntilTheDispatchEnds)
{
    // Sampler kind: the minification filter and wrap of its sampler object.
    struct Case { int kind; GLint filter; GLint wrap; };
    const Case cases[] = {
        { 0, GL_NEAREST, GL_CLAMP_TO_EDGE }, { 1, GL_LINEAR, GL_CLAMP_TO_EDGE }, { 2, GL_NEAREST, GL_REPEAT }, { 3, GL_LINEAR, GL_REPEAT },
    };
    ComputeProgramHandle program = MakeProgram();
    m_Textures.Register(21, 601, kTexDim2D);
    for (const Case& c : cases)
    {
        const int textureID = 21, dim = kTexDim2D, unit = 3;
        // An entry packs the sampler kind into the upper 16 bits and the texture unit into the
        // lower 16: kind 2 on unit 3 is 0x20003. The first entry names unit 1, where no texture is
        // bound, so it must cause neither a sampler nor a binding.
        const uint32_t samplers[2] = { (2u << 16) | 1u, (static_cast<uint32_t>(c.kind) << 16) | 3u };   // one for another unit
        ComputeDispatchResources resources;
        resources.textureCount = 1;
        resources.textureIDs = &textureID;
        resources.textureDims = &dim;
        resources.textureBindPoints = &unit;
        resources.samplerCount = 2;
        resources.samplers = samplers;
        // Cleared for each case, so that the glGenSamplers count below belongs to this kind alone.
        m_Fake.calls.clear();
        m_Compute->UpdateResources(resources);
        m_Compute->Dispatch(program, 1, 1, 1);

        const std::vector<std::string> made = m_Fake.CallsOf("glGenSamplers");
        ASSERT_EQ(made.size(), 1u) << "kind " << c.kind << ": made once, on first use";
        // The fake driver writes the generated name into the recorded call, so the number after
        // the bracket is the sampler's name.
        const GLuint sampler = static_cast<GLuint>(std::stoul(made[0].substr(made[0].find('(') + 1)));
        const std::vector<std::string> parameters = m_Fake.CallsOf("glSamplerParameteri");
        // Looks for the call anywhere in the list, so the order in which the parameters are set is
        // left open.
        auto has = [&](GLenum name, GLint value) {
            return std::find(parameters.begin(), parameters.end(), FakeGL::Call("glSamplerParameteri", sampler, name, value)) != parameters.end();
        };
        EXPECT_TRUE(has(GL_TEXTURE_MIN_FILTER, c.filter) && has(GL_TEXTURE_MAG_FILTER, c.filter)) << "kind " << c.kind;
        EXPECT_TRUE(has(GL_TEXTURE_WRAP_S, c.wrap) && has(GL_TEXTURE_WRAP_T, c.wrap)) << "kind " << c.kind;
        const std::vector<std::string> expected = { FakeGL::Call("glBindSampler", 3, sampler), FakeGL::Call("glBindSampler", 3, 0) };
        EXPECT_EQ(m_Fake.CallsOf("glBindSampler"), expected) << "kind " << c.kind << ": bound for the dispatch only";
        const auto dispatched = std::find(m_Fake.calls.begin(), m_Fake.calls.end(), FakeGL::Call("glDispatchCompute", 1, 1, 1));
        // The search starts at the dispatch, so an unbind recorded before it would not count. If
        // the dispatch itself were absent, the search would start at the end and the check would
        // fail too.
        EXPECT_NE(std::find(dispatched, m_Fake.calls.end(), expected[1]), m_Fake.calls.end()) << "unbound after the dispatch";
    }
    m_Textures.Unregister(21);
    m_Compute->DestroyProgram(program);
}

TEST_F(ComputeGLESTest, AKernelsTextureWithoutABuiltInSamplerKeepsItsOwnSampling)
{
    ComputeProgramHandle program = MakeProgram();
    m_Textures.Register(22, 602, kTexDim2D);
    const int textureID = 22, dim = kTexDim2D, unit = 1;
    // Kind 1 on unit 4, while the texture sits on unit 1: a sampler entry applies only where the
    // units match.
    const uint32_t otherUnit = (1u << 16) | 4u;
    ComputeDispatchResources resources;
    resources.textureCount = 1;
    resources.textureIDs = &textureID;
    resources.textureDims = &dim;
    resources.textureBindPoints = &unit;
    resources.samplerCount = 1;
    resources.samplers = &otherUnit;
    m_Fake.calls.clear();
    m_Compute->UpdateResources(resources);
    m_Compute->Dispatch(program, 1, 1, 1);
    EXPECT_TRUE(m_Fake.CallsOf("glGenSamplers").empty());
    // Resetting the texture's unit to sampler 0 is allowed, since that is what hands sampling back
    // to the texture's own settings.
    for (const std::string& call : m_Fake.CallsOf("glBindSampler"))
        EXPECT_EQ(call, FakeGL::Call("glBindSampler", 1, 0)) << "no sampler object on the texture's unit";
    EXPECT_NE(std::find(m_Fake.calls.begin(), m_Fake.calls.end(), FakeGL::Call("glBindTexture", GL_TEXTURE_2D, 602)), m_Fake.calls.end());
    m_Textures.Unregister(22);
    m_Compute->DestroyProgram(program);
}

TEST_F(ComputeGLESTest, ADrawReadingABufferAKernelWroteBindsItAfterTheStorageBarrier)
{
    ComputeProgramHandle program = MakeProgram();
    m_Compute->CreateBuffer(4, 4, 16, 0);
    // Two buffers of the same shape, of which only buffer 4 is written by the kernel, so any
    // difference in barriers comes from that write.
    m_Compute->CreateBuffer(6, 4, 16, 0);
    DispatchWriting(program, 4);

    // A buffer no kernel wrote needs no barrier; an unknown one binds nothing.
    m_Fake.calls.clear();
    m_Compute->BindDrawBuffer(6, 1);
    m_Compute->BindDrawBuffer(99, 3);
    m_Compute->BeforeDraw();
    EXPECT_TRUE(m_Fake.CallsOf("glMemoryBarrier").empty());
    const GLuint untouched = m_Compute->FindBuffer(6)->buffer->GetBuffer();
    EXPECT_EQ(m_Fake.CallsOf("glBindBufferBase"), std::vector<std::string>{ FakeGL::Call("glBindBufferBase", GL_SHADER_STORAGE_BUFFER, 1, untouched) });

    m_Fake.calls.clear();
    m_Compute->BindDrawBuffer(4, 2);
    m_Compute->BeforeDraw();
    const GLuint name = m_Compute->FindBuffer(4)->buffer->GetBuffer();
    EXPECT_EQ(m_Fake.CallsOf("glBindBufferBase"), std::vector<std::string>{ FakeGL::Call("glBindBufferBase", GL_SHADER_STORAGE_BUFFER, 2, name) });
    EXPECT_EQ(m_Fake.CallsOf("glMemoryBarrier"), std::vector<std::string>{ FakeGL::Call("glMemoryBarrier", GL_SHADER_STORAGE_BARRIER_BIT) });
    // A draw's use is noted on the buffer like a dispatch's, so code asking whether the GPU may
    // still need it gets the right answer.
    EXPECT_TRUE(m_Compute->FindBuffer(4)->buffer->IsRecentlyUsed()) << "in use by the draw";
    m_Compute->DestroyProgram(program);
}

// Texture writes are tracked like buffer writes, with a separate record for each barrier kind.
// Sampling is noted first and fenced by the next BeforeDraw, whereas IssueTextureBarrier acts
// immediately.
TEST_F(ComputeGLESTest, ATextureARandomWriteDrawWroteIsFencedBeforeItIsSampledUploadedOrCopied)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRandomWriteFormat[0] = true;
    m_Textures.Register(21, 601, kTexDim2D);
    m_Textures.Make(21, kTexDim2D).renderTextureFormat = 0;
    m_Compute->SetRandomWriteTexture(0, 21);
    m_Compute->BeforeDraw();                // the draw that writes the texture
    // Without this the texture would stay a write target, each draw below would stamp it again,
    // and the third would need a barrier as well.
    m_Compute->ClearRandomWriteTargets();
    m_Fake.calls.clear();

    // The next draws sample it: the texture-fetch barrier comes before them (the write is stamped
    // with the counter plus one, so the second draw issues it once more) and the third needs none.
    for (int draw = 0; draw < 3; ++draw)
    {
        m_Compute->NoteTextureSampled(21);
        m_Compute->BeforeDraw();
    }
    EXPECT_EQ(m_Fake.CallsOf("glMemoryBarrier"), (std::vector<std::string>{ FakeGL::Call("glMemoryBarrier", GL_TEXTURE_FETCH_BARRIER_BIT),
                                                                            FakeGL::Call("glMemoryBarrier", GL_TEXTURE_FETCH_BARRIER_BIT) }));

    // An upload into it, a resolve into it and the read-back fallback of a grab each wait for
    // the write at once.
    m_Fake.calls.clear();
    // The two fetch barriers above do not cover these uses: the write's stamp of 1 is still later
    // than the 0 on record for each of the three kinds, so each issues its own bit.
    m_Compute->IssueTextureBarrier(21, kGLBarrierTextureUpdate);
    m_Compute->IssueTextureBarrier(21, kGLBarrierFramebuffer);
    m_Compute->IssueTextureBarrier(21, kGLBarrierPixelBuffer);
    EXPECT_EQ(m_Fake.CallsOf("glMemoryBarrier"),
              (std::vector<std::string>{ FakeGL::Call("glMemoryBarrier", GL_TEXTURE_UPDATE_BARRIER_BIT),
                                         FakeGL::Call("glMemoryBarrier", GL_FRAMEBUFFER_BARRIER_BIT),
                                         FakeGL::Call("glMemoryBarrier", GL_PIXEL_BUFFER_BARRIER_BIT) }));

    // A texture no GPU pass wrote needs none.
    m_Fake.calls.clear();
    m_Textures.Register(22, 602, kTexDim2D);
    m_Textures.Make(22, kTexDim2D);
    m_Compute->NoteTextureSampled(22);
    m_Compute->BeforeDraw();
    m_Compute->IssueTextureBarrier(22, kGLBarrierTextureUpdate);
    EXPECT_TRUE(m_Fake.CallsOf("glMemoryBarrier").empty());
    m_Textures.Unregister(21);
    m_Textures.Unregister(22);
}
