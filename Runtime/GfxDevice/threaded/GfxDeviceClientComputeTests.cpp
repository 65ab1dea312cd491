/*
 * Drives compute and GPU skinning calls through a GfxClientDevice and compares the log of the
 * recording device beneath it with an exact list of strings. Each test repeats its calls for every
 * entry of kClientModes with a new device and client, so order and arguments must come out the
 * same in each mode. The log is emptied after the set-up and read through CallsWhenFinished.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"

#include <string>
#include <vector>

namespace
{
class ClientComputeTest : public ClientDeviceFixture
{
};
}

TEST_F(ClientComputeTest, ComputeCallsReachTheRealDeviceInOrderAndReadsComeBack)
{
    for (const ClientMode& mode : kClientModes)
    {
        RecordingGfxDevice* device = NewRecordingDevice();
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, mode.flags, mode.queueSize);
        // Making the client already calls the device for its tables of states; those entries would
        // otherwise stand before the expected ones.
        device->calls.clear();

        const uint8_t code[3] = { 'a', 'b', 'c' };
        ComputeProgramHandle program = client->CreateComputeProgram(code, sizeof(code));
        EXPECT_TRUE(program.IsValid()) << mode.name;
        client->CreateComputeBuffer(5, 4, 16, kComputeBufferAppend);
        const uint8_t data[64] = {};
        client->SetComputeBufferData(5, data, 64);
        const ComputeBufferID buffer = 5;
        const int bindPoint = 2;
        const ComputeBufferCounter counter;
        ComputeDispatchResources resources;
        resources.inputCount = 1;
        resources.inputBuffers = &buffer;
        resources.inputBindPoints = &bindPoint;
        resources.inputCounters = &counter;
        client->UpdateComputeResources(resources);
        client->DispatchComputeProgram(program, 4, 2, 1);
        uint8_t read[8] = {};
        // No FinishRendering comes before the checks, so the bytes must be in the caller's array
        // when the call returns. The array starts zeroed, so a 5 can only have come from the read.
        client->GetComputeBufferData(5, read, sizeof(read));
        EXPECT_EQ(read[0], 5) << mode.name;
        EXPECT_EQ(read[7], 5) << mode.name;
        // Neither this call nor the clear has an entry in the expected list; both are checked only
        // through the client's own answer.
        client->SetRandomWriteTargetBuffer(3, 5);
        EXPECT_TRUE(client->HasActiveRandomWriteTarget()) << mode.name;
        client->ClearRandomWriteTargets();
        EXPECT_FALSE(client->HasActiveRandomWriteTarget()) << mode.name;
        client->CopyComputeBufferCount(5, 6, 12);
        client->DestroyComputeBuffer(5);
        client->DestroyComputeProgram(program);
        EXPECT_FALSE(program.IsValid()) << mode.name;

        const std::vector<std::string> expected = {
            "CreateComputeProgram(3)", "CreateComputeBuffer(5, 4, 16, 2)", "SetComputeBufferData(5, 64)",
            "UpdateComputeResources(0, [5], [])", "DispatchComputeProgram(1, 4, 2, 1)", "GetComputeBufferData(5, 8)",
            "CopyComputeBufferCount(5, 6, 12)", "DestroyComputeBuffer(5)", "DestroyComputeProgram(1)",
        };
        EXPECT_EQ(CallsWhenFinished(*client, *device), expected) << mode.name;
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}

TEST_F(ClientComputeTest, GPUSkinningReachesTheRealDeviceThroughTheClientsInstancesAndBuffers)
{
    for (const ClientMode& mode : kClientModes)
    {
        RecordingGfxDevice* device = NewRecordingDevice();
        GetGraphicsCaps().hasGPUSkinning = true;
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, mode.flags, mode.queueSize);
        GfxBuffer* source = client->CreateVertexBuffer();
        GfxBuffer* skin = client->CreateVertexBuffer();
        GfxBuffer* destination = client->CreateVertexBuffer();
        client->UpdateBuffer(source, kGfxBufferModeImmutable, 0, 96, nullptr, 0);
        client->UpdateBuffer(skin, kGfxBufferModeImmutable, 0, 32, nullptr, 0);
        client->UpdateBuffer(destination, kGfxBufferModeDynamic, 0, 72, nullptr, 0);
        // The returned log is not needed here. The call waits until the set-up has been replayed,
        // so that none of it can land in the log after the clear.
        CallsWhenFinished(*client, *device);
        device->calls.clear();

        GPUSkinningInstance* instance = client->CreateGPUSkinningInstance();
        ASSERT_NE(instance, nullptr) << mode.name;
        std::vector<Matrix4x4f> bones(3);
        // Bone i is moved by i + 7, so the last of the three holds 2 + 7 = 9, which is the "last
        // 9" of the expected list.
        for (int i = 0; i < 3; ++i)
        {
            bones[i].SetIdentity();
            bones[i].Get(0, 3) = float(i + 7);
        }
        client->UpdateSkinSourceData(instance, bones.data(), 3);
        // The different sizes tell the buffers apart in the log: 96 is the source with its offset
        // 12, 32 the skin and 72 the destination.
        client->SkinOnGPU(source, 12, skin, instance, 2, destination, 2, kGPUSkinningPosition | kGPUSkinningNormal, true);
        client->DeleteGPUSkinningInstance(instance);

        const std::vector<std::string> expected = {
            "CreateGPUSkinningInstance() = 1", "UpdateSkinSourceData(1, 3, last 9)", "SkinOnGPU(96+12, 32, 1, 2, 72, 2, 3, 1)",
            "DeleteGPUSkinningInstance(1)",
        };
        EXPECT_EQ(CallsWhenFinished(*client, *device), expected) << mode.name;

        GetGraphicsCaps().hasGPUSkinning = false;
        EXPECT_EQ(client->CreateGPUSkinningInstance(), nullptr) << mode.name << ": the renderer skins on the CPU";
        for (GfxBuffer* buffer : {source, skin, destination})
            client->DeleteBuffer(buffer);
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}
