#include "Runtime/Plugins/NativePlugins.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

namespace
{
// The build settings of a game whose plug-in folder holds "Preloaded.so" (the recording test
// plug-in), made current as the loaded global game managers make them.
class PreloadedPlugins : public ManagerFixture<BuildSettings>
{
protected:
    void SetUp() override
    {
        ManagerFixture<BuildSettings>::SetUp();
        char pattern[] = "/tmp/tolva-preloaded-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dataFolder = pattern;
        ASSERT_EQ(0, mkdir((dataFolder + "/Plugins").c_str(), 0700));
        std::ifstream in(TOLVA_TEST_PLUGIN_FULL, std::ios::binary);
        std::ofstream out(dataFolder + "/Plugins/Preloaded.so", std::ios::binary);
        out << in.rdbuf();
        out.close();
        SetNativePluginDataFolder(dataFolder.c_str());
        SetManagerPtrInContext(ManagerContext::kBuildSettings, manager);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        const std::string command = "rm -rf '" + dataFolder + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
        ManagerFixture<BuildSettings>::TearDown();
    }

    std::string dataFolder;
};
} // namespace

// The callbacks that run once the global game managers are loaded load the build settings'
// plug-ins, each told about the graphics device (none yet: renderer kind 4, initialise).
TEST_F(PreloadedPlugins, LoadWhenTheGlobalManagersHaveLoaded)
{
    EXPECT_TRUE(GlobalCallbacks::Get().engineInitializedNoGraphics.IsRegistered(&LoadBuildSettingsPreloadedPlugins));
    manager->preloadedPlugins = { TolvaStr("Preloaded"), TolvaStr("Missing") };
    const int before = GetNativePluginCount();
    GlobalCallbacks::Get().engineInitializedNoGraphics.Invoke();
    ASSERT_EQ(before + 1, GetNativePluginCount());
    void* module = dlopen((dataFolder + "/Plugins/Preloaded.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, module);
    typedef const char* (*CallsFunc)();
    CallsFunc calls = reinterpret_cast<CallsFunc>(dlsym(module, "TestPluginCalls"));
    ASSERT_NE(nullptr, calls);
    const std::string recorded = calls();
    EXPECT_NE(std::string::npos, recorded.find("SetGraphicsDevice(4,0);")) << recorded;
    dlclose(module);
}

TEST_F(PreloadedPlugins, NothingLoadsWithoutBuildSettings)
{
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    const int before = GetNativePluginCount();
    LoadBuildSettingsPreloadedPlugins();
    EXPECT_EQ(before, GetNativePluginCount());
}
