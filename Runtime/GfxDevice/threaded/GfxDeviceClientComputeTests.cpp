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
        client->GetComputeBufferData(5, read, sizeof(read));
        EXPECT_EQ(read[0], 5) << mode.name;
        EXPECT_EQ(read[7], 5) << mode.name;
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
