#include "PlatformDependent/Win/DUriviv/DUrivivBridge.h"

#include "PlatformDependent/Win/DUrivivSharedMem.h"
#include "PlatformDependent/Win/Input/InputEventQueue.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Utilities/CommandLine.h"

#include <unistd.h>

#include <memory>
#include <string>

namespace
{
// As the player does: the module is provided before the modules load at start-up.
void ProvideSecondScreenModule(void*)
{
    ModuleManager::Get().ProvideModule("DUriviv", RegisterModule_DUriviv);
}
InitCleanupRegistration gProvideSecondScreenModule(&ProvideSecondScreenModule, nullptr);

// The player's object world with an input manager; the command line is set per test.
class DUrivivBridgeTest : public ObjectTests::ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        input = Produce<InputManager>();
        ASSERT_NE(nullptr, input);
        input->Reset();
        SetManagerPtrInContext(ManagerContext::kInputManager, input);
        number = std::to_string(700000 + static_cast<int>(getpid() % 90000));
        quitCallbacks = GlobalCallbacks::Get().playerQuit.GetCount();
    }
    void TearDown() override
    {
        ModuleManager::Get().InvokeCleanupAllModules();
        GetInputEventQueue().ClearEvents();
        SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
        DestroySingleObject(input);
        const char* const plain[] = { "player" };
        SetupArgv(1, plain);
        ObjectTest::TearDown();
    }
    void StartWith(const char* value)
    {
        argv[0] = "player";
        argv[1] = "-durivivid";
        argv[2] = value;
        SetupArgv(3, argv);
        ModuleManager::Get().InvokeSetup();
    }
    // The companion's side: it creates the block before it starts the player.
    void CreateCompanionBlock()
    {
        companion.reset(new DUrivivSharedMem(DUrivivMappingName(std::stoi(number)), kDUrivivPixelCapacity, true));
        ASSERT_TRUE(companion->Create());
    }

    InputManager* input = nullptr;
    unsigned quitCallbacks = 0;
    std::string number;
    const char* argv[3] = {};
    std::unique_ptr<DUrivivSharedMem> companion;
};
} // namespace

TEST_F(DUrivivBridgeTest, WithoutTheSwitchNoBridgeOrHookExists)
{
    const char* const plain[] = { "player", "-batchmode" };
    SetupArgv(2, plain);
    ModuleManager::Get().InvokeSetup();
    EXPECT_EQ(nullptr, GetDUrivivBridge());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.DUrivivUpdate);
    EXPECT_EQ(quitCallbacks, GlobalCallbacks::Get().playerQuit.GetCount());
}

// The setup attaches to the companion's block; each frame's hook applies the companion's events
// to the input manager; the player's quit releases the block and the module's cleanup removes
// the object and the hook.
TEST_F(DUrivivBridgeTest, AttachesToTheCompanionsBlockAndExchangesEachFrame)
{
    CreateCompanionBlock();
    companion->WriteInt(kDUrivivMouseX, 40);
    companion->WriteInt(kDUrivivMouseY, 30);
    companion->WriteInt(kDUrivivMouseButtonEvent, 2);
    companion->WriteInt(kDUrivivKeyEventCount, 1);
    companion->WriteInt(kDUrivivKeyCodes, 97);
    companion->WriteInt(kDUrivivKeyEventKinds, 4);
    StartWith(number.c_str());

    DUrivivBridge* bridge = GetDUrivivBridge();
    ASSERT_NE(nullptr, bridge);
    EXPECT_TRUE(bridge->IsActive());
    EXPECT_EQ(std::stoi(number), bridge->GetNumber());
    EXPECT_EQ(61, bridge->GetHideFlags());
    ASSERT_NE(nullptr, gPlayerLoopCallbacks.DUrivivUpdate);
    EXPECT_EQ(quitCallbacks + 1, GlobalCallbacks::Get().playerQuit.GetCount());

    gPlayerLoopCallbacks.DUrivivUpdate();
    EXPECT_TRUE(input->GetKey(97));
    EXPECT_EQ(0, companion->ReadInt(kDUrivivKeyEventCount));
    EXPECT_FLOAT_EQ(40.0f, input->GetMousePosition().x);
    EXPECT_FLOAT_EQ(30.0f, input->GetMouseDelta().y);

    companion->WriteInt(kDUrivivMouseButton, 1);
    companion->WriteInt(kDUrivivMouseButtonEvent, 0);
    companion->WriteInt(kDUrivivResetRequest, 1);
    gPlayerLoopCallbacks.DUrivivUpdate();
    EXPECT_FALSE(input->GetKey(97)) << "a reset clears every key";
    EXPECT_EQ(2, companion->ReadInt(kDUrivivMouseButtonEvent));
    EXPECT_EQ(0, companion->ReadInt(kDUrivivResetRequest));

    GlobalCallbacks::Get().playerQuit.Invoke();
    EXPECT_FALSE(bridge->IsActive());
    EXPECT_EQ(-1, bridge->GetNumber());
    companion->WriteInt(kDUrivivKeyEventCount, 1);
    gPlayerLoopCallbacks.DUrivivUpdate();
    EXPECT_EQ(1, companion->ReadInt(kDUrivivKeyEventCount)) << "a released bridge exchanges nothing";

    ModuleManager::Get().InvokeCleanupAllModules();
    EXPECT_EQ(nullptr, GetDUrivivBridge());
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.DUrivivUpdate);
    EXPECT_EQ(quitCallbacks, GlobalCallbacks::Get().playerQuit.GetCount());
}

// Without a block to attach to (here "abc", which reads as bridge number 0, has none) the bridge
// exists but stays inactive, and its hook does nothing.
TEST_F(DUrivivBridgeTest, WithoutACompanionBlockTheBridgeStaysInactive)
{
    StartWith("abc");
    DUrivivBridge* bridge = GetDUrivivBridge();
    ASSERT_NE(nullptr, bridge);
    EXPECT_FALSE(bridge->IsActive());
    ASSERT_NE(nullptr, gPlayerLoopCallbacks.DUrivivUpdate);
    gPlayerLoopCallbacks.DUrivivUpdate();
    bool reported = false;
    for (const Line& line : s_Console)
        reported = reported || line.text.find("DUrivivSharedMem: Unable to create file mapping") != std::string::npos;
    EXPECT_TRUE(reported);
}

// The engine's clean-up destroys every object before the modules' cleanup runs: the cleanup then
// finds no bridge to destroy a second time.
TEST_F(DUrivivBridgeTest, CleanupAfterTheObjectWasDestroyed)
{
    CreateCompanionBlock();
    StartWith(number.c_str());
    ASSERT_NE(nullptr, GetDUrivivBridge());
    DestroySingleObject(GetDUrivivBridge());
    EXPECT_EQ(nullptr, GetDUrivivBridge());
    ModuleManager::Get().InvokeCleanupAllModules();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.DUrivivUpdate);
}
