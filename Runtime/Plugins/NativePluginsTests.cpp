#include "Runtime/Plugins/NativePlugins.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/EventQueue/EventQueue.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
void CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    ASSERT_TRUE(out.good()) << to;
}

// One data folder for the process: plug-ins stay loaded, so every test uses names of its own.
// Plugins/x86_64 holds "Full.so", "Twice.so", "libPrefixed.so", "Empty.so", "Race<N>.so" and
// "DeviceEvents.so";
// "Outside.so" lies in the data folder itself, beside the plug-in folder.
class NativePlugins : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/tolva-plugins-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        sDataFolder = pattern;
        const std::string plugins = sDataFolder + "/Plugins";
        const std::string folder = plugins + "/x86_64";
        ASSERT_EQ(0, mkdir(plugins.c_str(), 0700));
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        for (const char* name : { "Full.so", "Twice.so", "libPrefixed.so", "Race0.so", "Race1.so", "Race2.so", "Race3.so",
                                  "DeviceEvents.so" })
            CopyFile(TOLVA_TEST_PLUGIN_FULL, folder + "/" + name);
        CopyFile(TOLVA_TEST_PLUGIN_EMPTY, folder + "/Empty.so");
        CopyFile(TOLVA_TEST_PLUGIN_FULL, sDataFolder + "/Outside.so");
        SetNativePluginDataFolder(sDataFolder.c_str());
    }

    static std::string Folder() { return sDataFolder + "/Plugins/x86_64/"; }

    static std::string Calls(void* module)
    {
        typedef const char* (*CallsFunc)();
        CallsFunc calls = reinterpret_cast<CallsFunc>(dlsym(module, "TestPluginCalls"));
        return calls != nullptr ? calls() : "<no recorder>";
    }

    // What a plug-in records when it registers: the load, then the event queue, which the
    // player creates at start-up (a test process may have none).
    static std::string RegistrationCalls()
    {
        return GetGlobalEventQueue() != nullptr ? "Load;SetEventQueue;" : "Load;SetEventQueue(null);";
    }

    static std::string sDataFolder;
};
std::string NativePlugins::sDataFolder;
} // namespace

TEST_F(NativePlugins, LoadsFromThePluginFolderAndCallsEveryEntryOnRegistration)
{
    const int before = GetNativePluginCount();
    void* module = nullptr;
    EXPECT_EQ(Folder() + "Full.so", FindAndLoadNativePlugin("Full", &module).c_str());
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(before + 1, GetNativePluginCount());
    EXPECT_EQ(RegistrationCalls(), Calls(module));

    void** definitions = nullptr;
    EXPECT_EQ(2, GetNativePluginAudioEffectDefinitions(before, &definitions));
    ASSERT_NE(nullptr, definitions);
    EXPECT_STREQ("Echo", static_cast<const char*>(definitions[0]));
    EXPECT_EQ(0, GetNativePluginAudioEffectDefinitions(GetNativePluginCount(), &definitions));
    EXPECT_EQ(0, GetNativePluginAudioEffectDefinitions(-1, &definitions));

    EXPECT_EQ(GetNativePluginCount(), PluginsSetGraphicsDevice(nullptr, 17, kTolvaGfxDeviceEventBeforeReset));
    EXPECT_EQ(RegistrationCalls() + "GetAudioEffectDefinitions;SetGraphicsDevice(17,2);", Calls(module));
    // Without a graphics device no render event reaches a plug-in.
    PluginsRenderEvent(7);
    EXPECT_EQ(std::string::npos, Calls(module).find("RenderEvent"));
}

TEST_F(NativePlugins, SameNameTwiceRegistersOnceAndPreloadSendsTheNullDeviceEvent)
{
    void* module = nullptr;
    FindAndLoadNativePlugin("Twice.dll", &module);
    ASSERT_NE(nullptr, module);
    const int count = GetNativePluginCount();
    void* again = nullptr;
    LoadPreloadedPlugins({ "Twice.dll" });
    EXPECT_EQ(count, GetNativePluginCount());
    FindAndLoadNativePlugin("Twice.dll", &again);
    EXPECT_EQ(module, again);
    EXPECT_EQ(count, GetNativePluginCount());
    EXPECT_EQ(RegistrationCalls() + "SetGraphicsDevice(4,0);", Calls(module));
}

TEST_F(NativePlugins, FallsBackToTheLibPrefixAndRecordsAPluginWithoutEntries)
{
    void* prefixed = nullptr;
    EXPECT_EQ(Folder() + "libPrefixed.so", FindAndLoadNativePlugin("Prefixed", &prefixed).c_str());
    EXPECT_NE(nullptr, prefixed);

    const int before = GetNativePluginCount();
    void* empty = nullptr;
    EXPECT_EQ(Folder() + "Empty.so", FindAndLoadNativePlugin("Empty", &empty).c_str());
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(before + 1, GetNativePluginCount());
    void** definitions = nullptr;
    EXPECT_EQ(0, GetNativePluginAudioEffectDefinitions(before, &definitions));
    EXPECT_EQ(before + 1, PluginsSetGraphicsDevice(nullptr, 4, kTolvaGfxDeviceEventShutdown));
}

TEST_F(NativePlugins, NamesThatAreNotPlainFileNamesOrHaveNoFileLoadNothing)
{
    const std::string outside = sDataFolder + "/Outside.so";
    const std::string names[] = { "../Outside", "../../Outside.so", outside, "x86_64/../../Outside", "..", ".", "",
                                  "sub\\Outside", "Missing", "libc.so.6", std::string("Full\0x", 6) };
    const int before = GetNativePluginCount();
    for (const std::string& name : names)
    {
        void* module = reinterpret_cast<void*>(1);
        const TolvaStr given(name.data(), name.size());
        EXPECT_TRUE(given == FindAndLoadNativePlugin(given, &module)) << name;
        EXPECT_EQ(nullptr, module) << name;
    }
    EXPECT_EQ(before, GetNativePluginCount());
}

// Loaders on several threads grow the table while another thread keeps iterating it.
TEST_F(NativePlugins, LoadingOnThreadsWhileEventsIterateTheTable)
{
    const int before = GetNativePluginCount();
    std::atomic<bool> done{ false };
    std::thread reader([&] {
        while (!done.load())
            PluginsSetGraphicsDevice(nullptr, 4, kTolvaGfxDeviceEventAfterReset);
    });
    std::thread loaders[4];
    for (int i = 0; i < 4; ++i)
        loaders[i] = std::thread([i] { FindAndLoadNativePlugin(("Race" + std::to_string(i)).c_str()); });
    for (std::thread& loader : loaders)
        loader.join();
    done.store(true);
    reader.join();
    EXPECT_EQ(before + 4, GetNativePluginCount());
}

namespace
{
std::vector<int> gEngineDeviceEvents;
void RecordEngineDeviceEvent(int eventType)
{
    gEngineDeviceEvents.push_back(eventType);
}
} // namespace

// A device event goes to the engine's device-event callbacks, then to each plug-in; the renderer
// kind of an initialise event is remembered, that of other events is not.
TEST_F(NativePlugins, DeviceEventsReachTheEngineAndThePlugInsAndTheKindIsRemembered)
{
    void* module = nullptr;
    FindAndLoadNativePlugin("DeviceEvents", &module);
    ASSERT_NE(nullptr, module);
    gEngineDeviceEvents.clear();
    GlobalCallbacks::Get().pluginGfxDeviceEvent.Register(&RecordEngineDeviceEvent);
    EXPECT_EQ(GetNativePluginCount(), PluginsSetGraphicsDevice(nullptr, 17, kTolvaGfxDeviceEventInitialize));
    EXPECT_EQ(17, GetPluginsRendererKind());
    PluginsSetGraphicsDevice(nullptr, 2, kTolvaGfxDeviceEventBeforeReset);
    EXPECT_EQ(17, GetPluginsRendererKind());
    PluginsSetGraphicsDevice(nullptr, 4, kTolvaGfxDeviceEventInitialize);
    GlobalCallbacks::Get().pluginGfxDeviceEvent.Unregister(&RecordEngineDeviceEvent);
    EXPECT_EQ(4, GetPluginsRendererKind());
    EXPECT_EQ((std::vector<int>{ 0, 2, 0 }), gEngineDeviceEvents);
    EXPECT_NE(std::string::npos, Calls(module).find("SetGraphicsDevice(17,0);SetGraphicsDevice(2,2);SetGraphicsDevice(4,0);"))
        << Calls(module);
}
