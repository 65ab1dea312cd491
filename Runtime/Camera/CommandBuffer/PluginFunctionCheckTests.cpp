// Which native addresses a script may hand a command buffer as a plug-in event callback: only
// functions of a loaded native plug-in.

#include "Runtime/Camera/CommandBuffer/PluginFunctionCheck.h"

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{
// Has the callback's signature but lives in the test executable, so it can only be refused for
// where it is, not for its type.
void PlayerOwnFunction(int) {}

// Keeps the modules a test opens mapped until the test ends, since the addresses taken from them
// are valid only that long.
class PluginFunctionCheckTest : public LogCapture
{
protected:
    void TearDown() override
    {
        // dlopen counts references, so a path opened twice is listed twice and needs both closes.
        for (void* module : modules)
            dlclose(module);
        LogCapture::TearDown();
    }
    // Uses EXPECT with an explicit null return because ASSERT cannot leave a function that returns
    // a value. The module is remembered before the symbol is looked up, so it is closed even when
    // the name is missing.
    void* Export(const char* path, const char* name)
    {
        void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(nullptr, module) << path << ": " << dlerror();
        if (module == nullptr)
            return nullptr;
        modules.push_back(module);
        void* symbol = dlsym(module, name);
        EXPECT_NE(nullptr, symbol) << name;
        return symbol;
    }

    std::vector<void*> modules;
};

// Acceptance is decided by the module, not the function: TestPluginCalls passes because its module
// also exports an entry point. The stack and unmapped addresses fail earlier, as dladdr finds no
// module containing them.
TEST_F(PluginFunctionCheckTest, OnlyFunctionsOfALoadedPluginPass)
{
    void* pluginEntry = Export(TOLVA_TEST_PLUGIN_FULL, "TolvaRenderEvent");
    void* pluginHelper = Export(TOLVA_TEST_PLUGIN_FULL, "TestPluginCalls");
    void* notAPlugin = Export(TOLVA_TEST_PLUGIN_EMPTY, "TestPluginNothing");
    void* systemFunction = dlsym(RTLD_DEFAULT, "puts");
    ASSERT_NE(nullptr, systemFunction);
    int onTheStack = 0;
    struct Case { const char* what; void* address; bool accepted; };
    const Case cases[] = {
        {"a plug-in's render event", pluginEntry, true},
        {"another function of the plug-in", pluginHelper, true},
        {"a loaded module without plug-in entry points", notAPlugin, false},
        {"the player's own code", reinterpret_cast<void*>(&PlayerOwnFunction), false},
        {"a system library", systemFunction, false},
        {"null", nullptr, false},
        {"unmapped memory", reinterpret_cast<void*>(uintptr_t(0x1234)), false},
        {"the stack", &onTheStack, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, IsNativePluginFunction(c.address)) << c.what;
}

TEST_F(PluginFunctionCheckTest, ARefusedCallbackIsNotRecordedAndAnAcceptedOneIsStoredInFull)
{
    RenderingCommandBuffer buffer;
    EXPECT_FALSE(buffer.IssuePluginEvent(&PlayerOwnFunction, 3));
    // The check comes before any write, so a refusal leaves not even a command number behind.
    EXPECT_EQ(0u, buffer.GetSizeInBytes());
    EXPECT_EQ((std::vector<std::string>{
                  "CommandBuffer.IssuePluginEvent: the callback is not a function of a loaded native plug-in; nothing is recorded"}),
              Errors());

    void* entry = Export(TOLVA_TEST_PLUGIN_FULL, "TolvaRenderEvent");
    ASSERT_NE(nullptr, entry);
    const RenderPluginEventCallback callback = reinterpret_cast<RenderPluginEventCallback>(entry);
    EXPECT_TRUE(buffer.IssuePluginEvent(callback, 9));
    // Command number, pointer, event number: 4 + 8 + 4 = 16 bytes with 8-byte pointers.
    ASSERT_EQ(4u + sizeof(void*) + 4u, buffer.GetSizeInBytes());
    const uint8_t* bytes = buffer.GetCommandBytes().GetData();
    uint32_t kind = 0;
    RenderPluginEventCallback stored = nullptr;
    int32_t eventID = 0;
    // The pointer sits at offset 4, which need not suit its natural alignment, so the fields are
    // copied out instead of read through a cast.
    std::memcpy(&kind, bytes, 4);
    std::memcpy(&stored, bytes + 4, sizeof(stored));
    std::memcpy(&eventID, bytes + 4 + sizeof(stored), 4);
    EXPECT_EQ(uint32_t(kRenderCommandIssuePluginEvent), kind);
    EXPECT_EQ(callback, stored);
    EXPECT_EQ(9, eventID);
}
}
