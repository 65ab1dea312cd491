/*
 * Drives the plug-in table through real shared objects: the fixture copies one recording plug-in
 * under many names into a temporary data folder, and the tests load the copies and compare the
 * text each has recorded about its own calls. The table and the remembered renderer kind belong to
 * the process and plug-ins never leave, so counts are checked against a value taken at the start
 * of a test. The data folder has to be set before the first load, and the start-up initialisations
 * have to run before it too, or a plug-in would not find the graphics interface in its load entry.
 */
#include "Runtime/Plugins/NativePlugins.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/EventQueue/EventQueue.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Inserting a stream buffer that yields no characters sets the fail bit, so a missing or empty
// source is reported here as well as a failed write. Both streams close on return, so the copy is
// complete before a test loads it.
void CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    ASSERT_TRUE(out.good()) << to;
}

// One data folder for the process: plug-ins stay loaded, so every test uses names of its own.
// Plugins/x86_64 holds "Full.so", "Twice.so", "libPrefixed.so", "Empty.so", "Race<N>.so" and
// "DeviceEvents.so", "GraphicsUser.so", "RenderEvents.so", "DeviceMade.so";
// "Outside.so" lies in the data folder itself, beside the plug-in folder.
class NativePlugins : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp writes the generated name over the X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/tolva-plugins-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        sDataFolder = pattern;
        const std::string plugins = sDataFolder + "/Plugins";
        const std::string folder = plugins + "/x86_64";
        ASSERT_EQ(0, mkdir(plugins.c_str(), 0700));
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        // Real copies are needed: the dynamic loader recognises a file it has already loaded by
        // its identity on disk, so links to a single file would share one module and one record of
        // calls. With copies, each name has its own static text.
        for (const char* name : { "Full.so", "Twice.so", "libPrefixed.so", "Race0.so", "Race1.so", "Race2.so", "Race3.so",
                                  "DeviceEvents.so", "GraphicsUser.so", "RenderEvents.so", "DeviceMade.so" })
            CopyFile(TOLVA_TEST_PLUGIN_FULL, folder + "/" + name);
        CopyFile(TOLVA_TEST_PLUGIN_EMPTY, folder + "/Empty.so");
        CopyFile(TOLVA_TEST_PLUGIN_FULL, sDataFolder + "/Outside.so");
        SetNativePluginDataFolder(sDataFolder.c_str());
        ExecuteInitializations();   // the built-in interfaces, as the player registers them
    }
    // The loaded plug-ins stay mapped once their files are gone.
    static void TearDownTestSuite() { std::filesystem::remove_all(sDataFolder); }

    static std::string Folder() { return sDataFolder + "/Plugins/x86_64/"; }

    // The result is copied into a std::string because the recorder returns one static buffer that
    // its next call overwrites. A module without the export, such as the empty plug-in, gives "<no
    // recorder>" instead of a call through null.
    static std::string Calls(void* module)
    {
        typedef const char* (*CallsFunc)();
        CallsFunc calls = reinterpret_cast<CallsFunc>(dlsym(module, "TestPluginCalls"));
        return calls != nullptr ? calls() : "<no recorder>";
    }

    template <typename Function>
    static Function Export(void* module, const char* name)
    {
        // dlsym gives null for a name the module does not export, so callers assert on the result
        // before they call it.
        return reinterpret_cast<Function>(dlsym(module, name));
    }

    // What a plug-in records when it registers: the load with the graphics interface found, then
    // the event queue, which the player creates at start-up (a test process may have none).
    static std::string RegistrationCalls()
    {
        return GetGlobalEventQueue() != nullptr ? "Load;Graphics;SetEventQueue;" : "Load;Graphics;SetEventQueue(null);";
    }

    // Static because the suite's set-up and tear-down are static and the folder outlives each
    // single test.
    static std::string sDataFolder;
};
std::string NativePlugins::sDataFolder;
} // namespace

TEST_F(NativePlugins, LoadsFromThePluginFolderAndCallsEveryEntryOnRegistration)
{
    // Indices start at 0 and follow load order, so the count before the load is also the index of
    // the plug-in loaded next; the definitions are asked for with it below.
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
    // One past the last index and -1 are the two nearest values out of range. Neither may reach a
    // plug-in: the text compared below holds "GetAudioEffectDefinitions;" once, from the valid
    // call.
    EXPECT_EQ(0, GetNativePluginAudioEffectDefinitions(GetNativePluginCount(), &definitions));
    EXPECT_EQ(0, GetNativePluginAudioEffectDefinitions(-1, &definitions));

    EXPECT_EQ(GetNativePluginCount(), PluginsSetGraphicsDevice(nullptr, 17, kTolvaGfxDeviceEventBeforeReset));
    // Before-reset is event 2, so kind 17 gives "DeviceEvent(2);" from the registered callback and
    // then "SetGraphicsDevice(17,2);" from the exported entry. The order shows that callbacks run
    // before the plug-ins' own entries.
    EXPECT_EQ(RegistrationCalls() + "GetAudioEffectDefinitions;DeviceEvent(2);SetGraphicsDevice(17,2);", Calls(module));
    // Without a graphics device no render event reaches a plug-in.
    PluginsRenderEvent(7);
    EXPECT_EQ(std::string::npos, Calls(module).find("RenderEvent"));
}

TEST_F(NativePlugins, SameNameTwiceRegistersOnceAndPreloadSendsTheNullDeviceEvent)
{
    void* module = nullptr;
    // No file has the name "Twice.dll"; the ending is dropped and "Twice.so" is found.
    FindAndLoadNativePlugin("Twice.dll", &module);
    ASSERT_NE(nullptr, module);
    const int count = GetNativePluginCount();
    void* again = nullptr;
    // A name already loaded adds no table entry, yet its device event is still sent. The final
    // text therefore has the registration calls once, followed by event 0 with the null kind 4.
    LoadPreloadedPlugins({ "Twice.dll" });
    EXPECT_EQ(count, GetNativePluginCount());
    FindAndLoadNativePlugin("Twice.dll", &again);
    EXPECT_EQ(module, again);
    EXPECT_EQ(count, GetNativePluginCount());
    EXPECT_EQ(RegistrationCalls() + "DeviceEvent(0);SetGraphicsDevice(4,0);", Calls(module));
}

TEST_F(NativePlugins, FallsBackToTheLibPrefixAndRecordsAPluginWithoutEntries)
{
    void* prefixed = nullptr;
    // There is no "Prefixed.so" in the folder, so the first candidate fails and the second, with
    // "lib" in front, is taken.
    EXPECT_EQ(Folder() + "libPrefixed.so", FindAndLoadNativePlugin("Prefixed", &prefixed).c_str());
    EXPECT_NE(nullptr, prefixed);

    const int before = GetNativePluginCount();
    void* empty = nullptr;
    EXPECT_EQ(Folder() + "Empty.so", FindAndLoadNativePlugin("Empty", &empty).c_str());
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(before + 1, GetNativePluginCount());
    void** definitions = nullptr;
    // A module with no entry points still takes an index and counts in the number
    // PluginsSetGraphicsDevice returns; its missing entries are skipped, not called.
    EXPECT_EQ(0, GetNativePluginAudioEffectDefinitions(before, &definitions));
    EXPECT_EQ(before + 1, PluginsSetGraphicsDevice(nullptr, 4, kTolvaGfxDeviceEventShutdown));
}

TEST_F(NativePlugins, NamesThatAreNotPlainFileNamesOrHaveNoFileLoadNothing)
{
    const std::string outside = sDataFolder + "/Outside.so";
    // "Outside.so" exists, so a path that got through would really load and change the count.
    // "libc.so.6" is a plain name the system loader could find on its own search path, but it is
    // not in the plug-in folder. The last name has six characters with a null after "Full": cut at
    // the null, it would match "Full.so".
    const std::string names[] = { "../Outside", "../../Outside.so", outside, "x86_64/../../Outside", "..", ".", "",
                                  "sub\\Outside", "Missing", "libc.so.6", std::string("Full\0x", 6) };
    const int before = GetNativePluginCount();
    for (const std::string& name : names)
    {
        // Starts as a non-null value, so the null expected below proves that the call wrote to it.
        void* module = reinterpret_cast<void*>(1);
        // The length is passed explicitly to keep the characters after an embedded null.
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
    // After-reset is not an initialise event, so this loop leaves the remembered renderer kind
    // alone while it walks the table.
    std::thread reader([&] {
        while (!done.load())
            PluginsSetGraphicsDevice(nullptr, 4, kTolvaGfxDeviceEventAfterReset);
    });
    std::thread loaders[4];
    // The index is captured by value, since the loop changes it while the threads start. Four
    // different names give four new entries.
    for (int i = 0; i < 4; ++i)
        loaders[i] = std::thread([i] { FindAndLoadNativePlugin(("Race" + std::to_string(i)).c_str()); });
    for (std::thread& loader : loaders)
        loader.join();
    // Set only after the loaders have joined, so the reader keeps running until the last table
    // change.
    done.store(true);
    reader.join();
    EXPECT_EQ(before + 4, GetNativePluginCount());
}

namespace
{
// A device-event callback is a bare function pointer with no user data, so what it sees has to go
// to a global. The test clears it before registering.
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
    // A kind other than 17 with a reset event: the plug-ins receive 2, but the remembered kind
    // must stay 17.
    PluginsSetGraphicsDevice(nullptr, 2, kTolvaGfxDeviceEventBeforeReset);
    EXPECT_EQ(17, GetPluginsRendererKind());
    PluginsSetGraphicsDevice(nullptr, 4, kTolvaGfxDeviceEventInitialize);
    // Left registered, the callback would go on appending the events of later tests.
    GlobalCallbacks::Get().pluginGfxDeviceEvent.Unregister(&RecordEngineDeviceEvent);
    EXPECT_EQ(4, GetPluginsRendererKind());
    EXPECT_EQ((std::vector<int>{ 0, 2, 0 }), gEngineDeviceEvents);
    EXPECT_NE(std::string::npos, Calls(module).find("DeviceEvent(0);SetGraphicsDevice(17,0);DeviceEvent(2);SetGraphicsDevice(2,2);"
                                                    "DeviceEvent(0);SetGraphicsDevice(4,0);"))
        << Calls(module);
}

// The plug-in found the graphics interface by its identifier: it reports the kind of the last
// initialise event and its callback gets events 0 to 3 until it unregisters.
TEST_F(NativePlugins, APlugInUsesTheGraphicsInterface)
{
    void* module = nullptr;
    FindAndLoadNativePlugin("GraphicsUser", &module);
    ASSERT_NE(nullptr, module);
    // The fixture cannot link to these exports, as the plug-in is loaded at run time; they are
    // looked up in this module so that they act on its own callback and interface pointer.
    typedef int (*RendererFunc)();
    typedef void (*StopFunc)();
    RendererFunc renderer = Export<RendererFunc>(module, "TestPluginDeviceRenderer");
    StopFunc stop = Export<StopFunc>(module, "TestPluginStopDeviceEvents");
    ASSERT_NE(nullptr, renderer);
    ASSERT_NE(nullptr, stop);

    PluginsSetGraphicsDevice(nullptr, 17, kTolvaGfxDeviceEventInitialize);
    EXPECT_EQ(17, renderer());
    PluginsSetGraphicsDevice(nullptr, 17, kTolvaGfxDeviceEventBeforeReset);
    PluginsSetGraphicsDevice(nullptr, 17, kTolvaGfxDeviceEventAfterReset);
    PluginsSetGraphicsDevice(nullptr, 17, kTolvaGfxDeviceEventShutdown);
    // From here only the callback is silent. The exported entry still runs, so the last event adds
    // "SetGraphicsDevice(4,0);" with no "DeviceEvent(0);" before it.
    stop();
    PluginsSetGraphicsDevice(nullptr, 4, kTolvaGfxDeviceEventInitialize);
    EXPECT_EQ(4, renderer());
    EXPECT_EQ(RegistrationCalls() + "DeviceEvent(0);SetGraphicsDevice(17,0);DeviceEvent(2);SetGraphicsDevice(17,2);"
                                    "DeviceEvent(3);SetGraphicsDevice(17,3);DeviceEvent(1);SetGraphicsDevice(17,1);"
                                    "SetGraphicsDevice(4,0);",
              Calls(module));
}

// The graphics devices' own events (a GL device's, made and destroyed) reach the plug-ins through
// the handler the plug-in layer installs at start-up.
TEST_F(NativePlugins, TheDevicesOwnEventsReachThePlugIns)
{
    void* module = nullptr;
    FindAndLoadNativePlugin("DeviceMade", &module);
    ASSERT_NE(nullptr, module);
    // Sent through the devices' function instead of PluginsSetGraphicsDevice, so the kind and the
    // recorded text change only if the handler is installed.
    SendPluginDeviceEvent(17, kTolvaGfxDeviceEventInitialize);
    EXPECT_EQ(17, GetPluginsRendererKind());
    SendPluginDeviceEvent(17, kTolvaGfxDeviceEventShutdown);
    // Shutdown does not bring back the null kind; the initialise event with kind 4 below does.
    EXPECT_EQ(17, GetPluginsRendererKind());
    SendPluginDeviceEvent(4, kTolvaGfxDeviceEventInitialize);
    EXPECT_NE(std::string::npos, Calls(module).find("SetGraphicsDevice(17,0);DeviceEvent(1);SetGraphicsDevice(17,1);DeviceEvent(0);"
                                                    "SetGraphicsDevice(4,0);"))
        << Calls(module);
}

TEST(PluginInterfaceRegistry, TheFirstRegistrationOfAnIdentifierStays)
{
    // This test has no fixture and may run alone, so it registers the built-in interfaces itself.
    ExecuteInitializations();
    PluginInterfaceRegistry* registry = GetPluginInterfaceRegistry();
    ASSERT_EQ(registry, GetPluginInterfaceRegistry());
    // Only the addresses of these variables matter, as four distinct pointers to compare; the
    // values are not read.
    int first = 0, second = 0, low = 0, highBit = 0;
    struct Case
    {
        const char* name;
        unsigned long long high, low;
        void* registered;
        void* expected;
    };
    // The order counts: the first case claims the identifier, and the next two try to replace it
    // with another pointer and with null.
    const Case cases[] = {
        {"a new identifier", 0x1111, 0x2222, &first, &first},
        {"the same identifier again", 0x1111, 0x2222, &second, &first},
        {"the same identifier with null", 0x1111, 0x2222, nullptr, &first},
        {"differs in the low half only", 0x1111, 0x2223, &low, &low},
        {"high half with its top bit set (unsigned)", 0x8000000000001111ULL, 0x2222, &highBit, &highBit},
    };
    for (const Case& c : cases)
    {
        registry->RegisterInterface(c.high, c.low, c.registered);
        EXPECT_EQ(c.expected, registry->GetInterface(c.high, c.low)) << c.name;
    }
    // A second pass after all registrations shows that later identifiers did not disturb earlier
    // ones.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, registry->GetInterface(c.high, c.low)) << c.name;
    // Near misses: a high half off by one, then the two halves of a known identifier swapped.
    EXPECT_EQ(nullptr, registry->GetInterface(0x1112, 0x2222));
    EXPECT_EQ(nullptr, registry->GetInterface(0x2222, 0x1111));

    // The built-in interfaces: the graphics one, and Direct3D ones that hand out nothing here.
    const TolvaGraphicsInterface* graphics =
        static_cast<TolvaGraphicsInterface*>(registry->GetInterface(kTolvaGraphicsInterfaceHigh, kTolvaGraphicsInterfaceLow));
    ASSERT_NE(nullptr, graphics);
    EXPECT_EQ(GetPluginsRendererKind(), graphics->GetDeviceRenderer());
    const TolvaD3D11Interface* d3d11 =
        static_cast<TolvaD3D11Interface*>(registry->GetInterface(kTolvaD3D11InterfaceHigh, kTolvaD3D11InterfaceLow));
    ASSERT_NE(nullptr, d3d11);
    EXPECT_EQ(nullptr, d3d11->GetDevice());
    const TolvaD3D12Interface* d3d12 =
        static_cast<TolvaD3D12Interface*>(registry->GetInterface(kTolvaD3D12InterfaceHigh, kTolvaD3D12InterfaceLow));
    ASSERT_NE(nullptr, d3d12);
    // With no Direct3D 12 device the resource is not tracked, so the call must return false and
    // leave the 7 in place.
    unsigned state = 7;
    EXPECT_FALSE(d3d12->GetResourceState(&state, &state));
    EXPECT_EQ(7u, state);
    EXPECT_NE(nullptr, registry->GetInterface(kTolvaD3D9InterfaceHigh, kTolvaD3D9InterfaceLow));
}

// A render event issued on a device reaches the plug-ins, each between the device's state
// invalidations, so the engine sets its state again after foreign rendering.
TEST_F(NativePlugins, RenderEventsReachThePlugInsWithTheDeviceStateForgottenAround)
{
    void* module = nullptr;
    FindAndLoadNativePlugin("RenderEvents", &module);
    ASSERT_NE(nullptr, module);
    // Calls NullGfxDevice's marker directly, so that the last check can expect nothing but state
    // invalidations among the recorded calls.
    struct MarkerDevice : RecordingGfxDevice
    {
        void InsertCustomMarker(int eventID) override { NullGfxDevice::InsertCustomMarker(eventID); }
    } device;
    GfxDevice* previous = GetGfxDevicePointer();
    SetGfxDevice(&device);
    device.InsertCustomMarker(9);
    // The device is a local, so the earlier one has to be current again before the test returns.
    SetGfxDevice(previous);
    EXPECT_NE(std::string::npos, Calls(module).find("RenderEvent(9);")) << Calls(module);
    // Every plug-in that takes render events adds a pair, one before and one after. How many are
    // loaded depends on the tests run earlier, so only an even number of at least two is certain:
    // three such plug-ins would give 6.
    const size_t invalidations = device.CallsNamed("InvalidateState").size();
    EXPECT_GE(invalidations, 2u);
    EXPECT_EQ(0u, invalidations % 2);
    EXPECT_EQ(invalidations, device.calls.size());
}
