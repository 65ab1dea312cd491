#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Property values by name id; the texture kind's value is its TextureID.
class TestValues : public DisplayListValueSource
{
public:
    TestValues& Set(int nameID, std::vector<float> floats)
    {
        m_Values[nameID] = floats;
        return *this;
    }
    void GetValue(DisplayListValueKind kind, const DisplayListPatch& patch, void* value) const override
    {
        auto found = m_Values.find(patch.nameID);
        if (found == m_Values.end())
        {
            GetAbsentDisplayListValue(kind, value);
            return;
        }
        if (kind == kDisplayListTexture)
        {
            const int32_t binding[3] = {patch.bindingWords[0], patch.bindingWords[1], static_cast<int32_t>(found->second[0])};
            std::memcpy(value, binding, sizeof(binding));
            return;
        }
        std::memset(value, 0, kDisplayListValueSizes[kind]);
        std::memcpy(value, found->second.data(), std::min<size_t>(kDisplayListValueSizes[kind], found->second.size() * 4));
    }

private:
    std::map<int, std::vector<float>> m_Values;
};

// One stage's parameter buffer of 112 bytes: an index word, a vector (property 100), an index
// word, a matrix (101), a float (102), an end word, a texture binding (103, units 2 and 3) and a
// buffer (104). The patched slots hold 0xAB bytes as recorded.
const uint32_t kBufferSize = 112;
const DisplayListPatch kPatches[kDisplayListValueKindCount] = {
    {-1, 102, 88, {0, 0}},      // float
    {-1, 100, 4, {0, 0}},       // vector
    {-1, 101, 24, {0, 0}},      // matrix
    {-1, 103, 96, {2, 3}},      // texture
    {-1, 104, 108, {0, 0}},     // buffer
};

std::vector<uint8_t> RecordedBuffer()
{
    std::vector<uint8_t> bytes(kBufferSize, 0xAB);
    const int32_t words[3] = {7, 8, -1};
    std::memcpy(&bytes[0], &words[0], 4);
    std::memcpy(&bytes[20], &words[1], 4);
    std::memcpy(&bytes[92], &words[2], 4);
    return bytes;
}

// The buffer a replay with these values must bind, written out by hand; a texture of -1 is
// absent (the whole binding zero).
std::vector<uint8_t> ExpectedBuffer(const std::vector<float>& vector, const std::vector<float>& matrix, float value, int32_t texture,
                                    int32_t buffer)
{
    std::vector<uint8_t> bytes = RecordedBuffer();
    std::memcpy(&bytes[4], vector.data(), 16);
    std::memcpy(&bytes[24], matrix.data(), 64);
    std::memcpy(&bytes[88], &value, 4);
    const int32_t binding[3] = {texture < 0 ? 0 : 2, texture < 0 ? 0 : 3, texture < 0 ? 0 : texture};
    std::memcpy(&bytes[96], binding, 12);
    std::memcpy(&bytes[108], &buffer, 4);
    return bytes;
}

const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class DisplayListTest : public ClientDeviceFixture
{
protected:
    static int ErrorsContaining(const char* text)
    {
        int count = 0;
        for (const std::string& error : Errors())
            count += error.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
};

GpuProgram* MakeProgram(GfxDevice& device)
{
    const uint8_t code[4] = {1, 2, 3, 4};
    CreateGpuProgramOutput output;
    return device.CreateGpuProgram(kShaderGpuProgramGLCore32, code, sizeof(code), output);
}

void SetShaderStage(GfxDevice& device, int stage, GpuProgram* program, const std::vector<uint8_t>& buffer,
                    const ShaderStagePatches* stagePatches)
{
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    uint32_t sizes[GfxDevice::kShaderStageCount] = {};
    const ShaderStagePatches* patches[GfxDevice::kShaderStageCount] = {};
    programs[stage] = program;
    buffers[stage] = buffer.data();
    sizes[stage] = static_cast<uint32_t>(buffer.size());
    patches[stage] = stagePatches;
    device.SetShadersWithSizes(programs, params, buffers, sizes, patches);
}

ShaderStagePatches AllPatches()
{
    ShaderStagePatches patches;
    for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
    {
        patches.patches[kind] = &kPatches[kind];
        patches.counts[kind] = 1;
    }
    return patches;
}

GfxClientDevice* MakeClient(const ClientMode& mode, RecordingGfxDevice*& device)
{
    device = NewRecordingDevice();
    device->RecordGpuPrograms();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, mode.flags, mode.queueSize);
    device->calls.clear();
    return client;
}

std::vector<std::string> FinishedCalls(GfxClientDevice& client, RecordingGfxDevice& device)
{
    return WithoutAddresses(CallsWhenFinished(client, device));
}
} // namespace

// A recorded shader set-up replays with each call's values patched in: the device binds what it
// would bind had the caller made the set-up with those values, in every client mode, also when
// one list is called twice before the render thread runs.
TEST_F(DisplayListTest, ReplaysPatchTheRecordedParameterValues)
{
    const TestValues first = TestValues().Set(100, {1, 2, 3, 4}).Set(101, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
                                 .Set(102, {0.5f}).Set(103, {9}).Set(104, {0});
    const TestValues second = TestValues().Set(100, {-1, -2, -3, -4}).Set(102, {2.5f}).Set(103, {0}).Set(104, {0});
    const TestValues third;   // every value absent

    RecordingGfxDevice direct;
    direct.RecordGpuPrograms();
    GpuProgram* directProgram = MakeProgram(direct);
    const std::vector<std::vector<uint8_t>> expectedBuffers = {
        ExpectedBuffer({1, 2, 3, 4}, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0.5f, 9, 0),
        ExpectedBuffer({-1, -2, -3, -4}, kIdentity, 2.5f, 0, 0),
        ExpectedBuffer({0, 0, 0, 0}, kIdentity, 0.0f, -1, 0),
        ExpectedBuffer({0, 0, 0, 0}, kIdentity, 0.0f, -1, 0),
    };
    for (const std::vector<uint8_t>& buffer : expectedBuffers)
    {
        SetShaderStage(direct, 1, directProgram, buffer, nullptr);
        direct.SetViewport(RectInt(1, 2, 3, 4));
    }
    const std::vector<std::string> expected = WithoutAddresses(direct.calls);
    direct.DestroyGpuProgram(directProgram);

    const ShaderStagePatches patches = AllPatches();
    for (const ClientMode& mode : kClientModes)
    {
        RecordingGfxDevice* device = nullptr;
        GfxClientDevice* client = MakeClient(mode, device);
        GpuProgram* program = MakeProgram(*client);
        ASSERT_TRUE(client->BeginRecording());
        EXPECT_TRUE(client->IsRecording());
        SetShaderStage(*client, 1, program, RecordedBuffer(), &patches);
        client->SetViewport(RectInt(1, 2, 3, 4));
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client->EndRecording(&list, &first)) << mode.name;
        ASSERT_NE(nullptr, list);
        EXPECT_FALSE(client->IsRecording());
        list->Call(&second);
        list->Call(&third);
        list->Call(nullptr);
        EXPECT_EQ(expected, FinishedCalls(*client, *device)) << mode.name;
        list->Release();
        client->DestroyGpuProgram(program);
        TOLVA_DELETE(client, kMemGfxDevice);
    }
    EXPECT_EQ(std::vector<std::string>{}, Errors());
}

// Calls carrying more values than the small ring holds are published as they are written, so
// the writer never waits for bytes the render thread cannot see.
TEST_F(DisplayListTest, ManyCallsStreamThroughASmallRing)
{
    RecordingGfxDevice* device = nullptr;
    GfxClientDevice* client = MakeClient(kClientModes[1], device);
    GpuProgram* program = MakeProgram(*client);
    const ShaderStagePatches patches = AllPatches();
    ASSERT_TRUE(client->BeginRecording());
    SetShaderStage(*client, 1, program, RecordedBuffer(), &patches);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    const TestValues values = TestValues().Set(100, {1, 2, 3, 4});
    const int calls = 500;   // about 60 KB of values through a 16 KiB ring
    for (int i = 0; i < calls; i++)
        list->Call(&values);
    EXPECT_EQ(size_t(calls + 1), CallsWhenFinished(*client, *device).size() - 1);   // and the program's creation
    list->Release();
    client->DestroyGpuProgram(program);
    TOLVA_DELETE(client, kMemGfxDevice);
}

// A recording that touched an operation that cannot be replayed takes effect once and gives no
// list; an empty one gives a list holding only its end.
TEST_F(DisplayListTest, UnreplayableRecordingsRunOnceAndGiveNoList)
{
    for (const ClientMode& mode : kClientModes)
    {
        RecordingGfxDevice* device = nullptr;
        GfxClientDevice* client = MakeClient(mode, device);
        ASSERT_TRUE(client->BeginRecording());
        client->SetViewport(RectInt(5, 6, 7, 8));
        client->SetTextureName(3, "Recorded");
        client->DisableScissor();
        GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(1);
        EXPECT_FALSE(client->EndRecording(&list, nullptr)) << mode.name;
        EXPECT_EQ(nullptr, list);
        EXPECT_EQ((std::vector<std::string>{"SetViewport(5, 6, 7, 8)", "SetTextureName(3, Recorded)", "DisableScissor()"}),
                  FinishedCalls(*client, *device))
            << mode.name;

        device->calls.clear();   // the render thread answered FinishRendering after the calls before
        ASSERT_TRUE(client->BeginRecording());
        EXPECT_FALSE(client->BeginRecording());     // one level only
        ASSERT_TRUE(client->EndRecording(&list, nullptr));
        ASSERT_NE(nullptr, list);
        // Its end command alone, after the end's size check (identifier and tally) when checks are on.
        EXPECT_EQ(kGfxCheckCommandSizes ? 16u : 4u, static_cast<ThreadedDisplayList*>(list)->GetSize());
        list->Call(nullptr);
        client->SetViewport(RectInt(0, 0, 1, 1));   // operations go to the device again
        EXPECT_EQ((std::vector<std::string>{"SetViewport(0, 0, 1, 1)"}), FinishedCalls(*client, *device)) << mode.name;
        list->Release();
        TOLVA_DELETE(client, kMemGfxDevice);
    }
    EXPECT_EQ((std::vector<std::string>{"GfxDevice: a display list is already being recorded",
                                        "GfxDevice: a display list is already being recorded",
                                        "GfxDevice: a display list is already being recorded"}),
              Errors());
}

// Operations that make or free device objects, or upload data, would repeat at every replay: a
// recording of any of them gives no list.
TEST_F(DisplayListTest, RecordingsThatMakeOrFreeObjectsGiveNoList)
{
    struct Case
    {
        const char* name;
        std::function<void(GfxDevice&)> run;
    };
    const std::vector<uint8_t> pixels(64, 7);
    const Case cases[] = {
        {"texture upload", [&](GfxDevice& d) { d.UploadTexture2D(5, kTexDim2D, pixels.data(), 64, 4, 4, 4, 1, 0, 0, 0); }},
        {"texture deletion", [](GfxDevice& d) { d.DeleteTexture(5); }},
        {"vertex buffer", [](GfxDevice& d) { d.DeleteBuffer(d.CreateVertexBuffer()); }},
        {"render surface", [](GfxDevice& d) {
             RenderSurfaceHandle surface = d.CreateRenderColorSurface(6, 8, 8, 1, 1, kTexDim2D, 0, 0);
             d.DestroyRenderSurface(surface);
         }},
        {"program name", [](GfxDevice& d) { d.SetGpuProgramName(nullptr, "Named"); }},
    };
    for (const Case& c : cases)
    {
        RecordingGfxDevice* device = nullptr;
        GfxClientDevice* client = MakeClient(kClientModes[0], device);
        ASSERT_TRUE(client->BeginRecording());
        c.run(*client);
        GfxDisplayList* list = nullptr;
        EXPECT_FALSE(client->EndRecording(&list, nullptr)) << c.name;
        EXPECT_EQ(nullptr, list) << c.name;
        client->FinishRendering();
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}

// Lists call lists up to four levels deep; a fifth level is refused with an error and the rest
// replays. Each level keeps the lists it calls alive, however often it is replayed.
TEST_F(DisplayListTest, NestingBeyondFourLevelsIsRefused)
{
    for (const ClientMode& mode : kClientModes)
    {
        RecordingGfxDevice* device = nullptr;
        GfxClientDevice* client = MakeClient(mode, device);
        const int refusedBefore = ErrorsContaining("display lists nested deeper than 4 levels");
        GfxDisplayList* lists[5] = {};
        for (int level = 0; level < 5; level++)
        {
            ASSERT_TRUE(client->BeginRecording());
            if (level > 0)
                lists[level - 1]->Call(nullptr);
            client->SetViewport(RectInt(level + 1, 0, 0, 0));
            ASSERT_TRUE(client->EndRecording(&lists[level], nullptr));
        }
        for (int level = 0; level < 4; level++)
            lists[level]->Release();   // the calling lists hold them
        client->FinishRendering();
        device->calls.clear();
        // the fifth list's own first call
        EXPECT_EQ(refusedBefore + 1, ErrorsContaining("display lists nested deeper than 4 levels")) << mode.name;
        lists[4]->Call(nullptr);
        lists[4]->Call(nullptr);
        const std::vector<std::string> replay = {"SetViewport(2, 0, 0, 0)", "SetViewport(3, 0, 0, 0)", "SetViewport(4, 0, 0, 0)",
                                                 "SetViewport(5, 0, 0, 0)"};
        std::vector<std::string> expected = replay;
        expected.insert(expected.end(), replay.begin(), replay.end());
        EXPECT_EQ(expected, FinishedCalls(*client, *device)) << mode.name;
        EXPECT_EQ(refusedBefore + 3, ErrorsContaining("display lists nested deeper than 4 levels")) << mode.name;
        lists[4]->Release();
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}

// Inside a recording the client answers for the shader stages of the set-up before it until the
// recording sets its own; a call of the list hands the list's stages and stencil bits back.
TEST_F(DisplayListTest, StageFlagsAndStencilBitsFollowTheListsCalled)
{
    RecordingGfxDevice* device = nullptr;
    GfxClientDevice* client = MakeClient(kClientModes[0], device);
    GpuProgram* program = MakeProgram(*client);
    const std::vector<uint8_t> buffer = RecordedBuffer();
    SetShaderStage(*client, 0, program, buffer, nullptr);
    ASSERT_TRUE(client->BeginRecording());
    EXPECT_TRUE(client->IsShaderActive(0));
    SetShaderStage(*client, 1, program, buffer, nullptr);
    client->SetUserStencilBits(6);
    EXPECT_FALSE(client->IsShaderActive(0));
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    SetShaderStage(*client, 0, program, buffer, nullptr);
    client->SetUserStencilBits(0);
    list->Call(nullptr);
    EXPECT_FALSE(client->IsShaderActive(0));
    EXPECT_TRUE(client->IsShaderActive(1));
    EXPECT_EQ(6, client->GetUserStencilBits());
    client->FinishRendering();
    list->Release();
    client->DestroyGpuProgram(program);
    TOLVA_DELETE(client, kMemGfxDevice);
}

// A patch that points outside its buffer is refused: the recording gives no list.
TEST_F(DisplayListTest, APatchOutsideItsBufferFailsTheRecording)
{
    RecordingGfxDevice* device = nullptr;
    GfxClientDevice* client = MakeClient(kClientModes[0], device);
    GpuProgram* program = MakeProgram(*client);
    const DisplayListPatch outside = {-1, 101, static_cast<int32_t>(kBufferSize) - 60, {0, 0}};
    ShaderStagePatches patches;
    patches.patches[kDisplayListMatrix] = &outside;
    patches.counts[kDisplayListMatrix] = 1;
    ASSERT_TRUE(client->BeginRecording());
    SetShaderStage(*client, 1, program, RecordedBuffer(), &patches);
    GfxDisplayList* list = nullptr;
    EXPECT_FALSE(client->EndRecording(&list, nullptr));
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(1, ErrorsContaining("a shader parameter patch at 52 lies outside its 112-byte buffer"));
    client->FinishRendering();
    client->DestroyGpuProgram(program);
    TOLVA_DELETE(client, kMemGfxDevice);
}
