// Replaying a recorded command buffer: its commands reach the pass context and the device in
// order, and a plug-in event calls the plug-in's own function with the recorded event through the
// device.

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"

#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
class CommandBufferReplayTest : public CameraTest
{
protected:
    ShaderPassContext context;
};

// Recording order decides the result: property 11 gets 0.25 and then 0.75, with another property
// set in between, so a replay that reordered or merged commands wrongly would leave 0.25 in the
// context.
TEST_F(CommandBufferReplayTest, GlobalsReachThePassContextAndTheLastValueWins)
{
    RenderingCommandBuffer buffer;
    buffer.SetGlobalFloat(11, 0.25f);
    const float stored[4] = {1, 2, 3, 4};
    buffer.SetGlobalVector(12, stored);
    buffer.SetGlobalFloat(11, 0.75f);
    buffer.Execute(context);
    float value = 0.0f;
    Vector4f vector;
    ASSERT_TRUE(context.properties.GetFloat(11, value));
    EXPECT_EQ(0.75f, value);
    ASSERT_TRUE(context.properties.GetVector(12, vector));
    EXPECT_EQ(Vector4f(1, 2, 3, 4), vector);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CommandBufferReplayTest, ClearsGoToTheDeviceWithTheirFlagsAndValues)
{
    RenderingCommandBuffer buffer;
    buffer.ClearRenderTarget(3, ColorRGBAf(0.5f, 0.25f, 1, 1), 0.5f, 7);
    buffer.ClearRenderTarget(2, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    // Emptied after recording, so the calls checked below can only come from Execute.
    device.calls.clear();
    buffer.Execute(context);
    EXPECT_EQ((std::vector<std::string>{"Clear(3, 0.5 0.25 1 1, 0.5, 7)", "Clear(2, 0 0 0 0, 1, 0)"}), device.CallsNamed("Clear"));
}

TEST_F(CommandBufferReplayTest, APluginEventCallsThePluginsFunctionWithTheRecordedEvent)
{
    // RTLD_NOW resolves the plug-in's undefined functions at load, so a missing one fails here and
    // not in the middle of the callback. RTLD_LOCAL keeps its names out of the global scope, which
    // is why they are looked up through this handle.
    void* module = dlopen(TOLVA_TEST_PLUGIN_FULL, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << dlerror();
    typedef const char* (*CallsFunc)();
    CallsFunc calls = reinterpret_cast<CallsFunc>(dlsym(module, "TestPluginCalls"));
    void* entry = dlsym(module, "TolvaRenderEvent");
    ASSERT_NE(nullptr, calls);
    ASSERT_NE(nullptr, entry);
    // Copied into a string to fix the log's text before the replay. Earlier calls in this process
    // may already have left text there, so only what is added afterwards is compared.
    const std::string before = calls();
    RenderingCommandBuffer buffer;
    ASSERT_TRUE(buffer.IssuePluginEvent(reinterpret_cast<RenderPluginEventCallback>(entry), 42));
    device.calls.clear();
    buffer.Execute(context);
    const std::string after = calls();
    // The log must have grown before its tail is cut out: substr throws when its start lies past
    // the end.
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ("RenderEvent(42);", after.substr(before.size()));
    // The callback went through the device, which forgets its state before and after it.
    EXPECT_EQ(2u, device.CallsNamed("InvalidateState").size());
    // Unloading comes last because calls and entry point into the module and are invalid once it
    // is gone.
    dlclose(module);
}
}

namespace
{
class CommandBufferDrawReplayTest : public RenderLoopTests::RenderLoopTest
{
};

TEST_F(CommandBufferDrawReplayTest, ABadPassIsReportedOnceHoweverOftenTheBufferRuns)
{
    // Three passes make 0 to 2 the valid indices, far below the number recorded here.
    Tolva::Material& material =
        MaterialOf(ShaderOf("Shader \"Tests/ThreePasses\" { SubShader { Pass { PROGRAMS } Pass { PROGRAMS } Pass { PROGRAMS } } }"));
    Mesh& mesh = *RendererTests::ProduceObject<Mesh>();
    m_Assets.push_back(&mesh);
    RenderingCommandBuffer buffer;
    // A pass number no other test or run uses: the report is once per process and text.
    static int runs = 0;
    // When the test repeats in one process the counter gives 1000, then 1001, so each run has a
    // text not yet reported.
    const int pass = 1000 + runs++;
    buffer.DrawMesh(Matrix4x4f::identity, mesh.GetInstanceID(), material.GetInstanceID(), 0, pass, nullptr);
    ShaderPassContext context;
    buffer.Execute(context);
    buffer.Execute(context);
    EXPECT_EQ((std::vector<std::string>{"RenderingCommandBuffer: invalid pass index " + std::to_string(pass) + " in DrawMesh"}), Errors());
}
}
