// A head-mounted display's runtime library for machines without a headset: by default it
// initialises but reports no display; a script file (the environment variable
// TOLVA_FAKE_HEADSET names it) makes it simulate one. Each line of the script is one setting:
//   present                      a display is connected
//   model <text>                 the model name
//   pose <eye> <x> <y> <z> <qx> <qy> <qz> <qw>   an eye's pose (right-handed)
//   frustum <fovX> <fovY>        the full field-of-view angles, radians
//   size <width> <height>        the eye texture size
//   buffers <count>              the eye textures per eye
//   refresh <hz>                 the display's refresh rate (90 unless set): a frame handed in
//                                waits for the display's next refresh, as a headset holds a
//                                game to its display
//   focus-lost <frame> <queries> at the update of that frame the input focus goes, for as many
//                                focus queries
//   initialize-fails             "ovrp_Initialize" fails
//   caps-refused                 "ovrp_SetCaps" fails
// Build variants leave out one entry point (TOLVA_FAKE_HEADSET_WITHOUT_EYE_POSE) or offer only
// the older status query (TOLVA_FAKE_HEADSET_OLD_STATUS). Any thread may call it.

#include "External/OVRPlugin/OVRPluginFunctions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#define FAKE_HEADSET_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
struct Headset
{
    bool present = false;
    bool initializeFails = false;
    bool capsRefused = false;
    std::string model;
    OVRPose poses[2] = {{{0, 0, 0}, {0, 0, 0, 1}}, {{0, 0, 0}, {0, 0, 0, 1}}};
    OVRFrustum frustum = {1.5707964f, 1.5707964f, 0.1f, 1000.0f};
    OVRSize size = {128, 128};
    int buffers = 1;
    double refreshRate = 90.0;
    int focusLostFrame = -1;
    int focusLostQueries = 0;

    bool initialized = false;
    int caps = 0;
    int focusQueriesLeft = 0;
    bool displayRunning = false;
    std::chrono::steady_clock::time_point displayStart;
    long long lastRefresh = 0;
    std::map<int, float> floats;
    std::map<std::string, int> calls;
};

std::mutex gLock;
Headset gHeadset;

void ReadScript(const char* path, Headset& headset)
{
    if (path == nullptr || *path == '\0')
        return;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "present")
            headset.present = true;
        else if (key == "model")
        {
            std::getline(words >> std::ws, headset.model);
        }
        else if (key == "pose")
        {
            int eye = -1;
            OVRPose pose;
            words >> eye >> pose.position[0] >> pose.position[1] >> pose.position[2] >> pose.orientation[0] >>
                pose.orientation[1] >> pose.orientation[2] >> pose.orientation[3];
            if (words && (eye == 0 || eye == 1))
                headset.poses[eye] = pose;
        }
        else if (key == "frustum")
            words >> headset.frustum.fovX >> headset.frustum.fovY;
        else if (key == "size")
            words >> headset.size.width >> headset.size.height;
        else if (key == "buffers")
            words >> headset.buffers;
        else if (key == "refresh")
        {
            double rate = 0.0;
            if (words >> rate && std::isfinite(rate) && rate > 0.0)
                headset.refreshRate = rate;
        }
        else if (key == "focus-lost")
            words >> headset.focusLostFrame >> headset.focusLostQueries;
        else if (key == "initialize-fails")
            headset.initializeFails = true;
        else if (key == "caps-refused")
            headset.capsRefused = true;
    }
}

// The first call of any entry point reads the script the environment names.
Headset& Lock(std::unique_lock<std::mutex>& lock, const char* call)
{
    static bool loaded = false;
    lock = std::unique_lock<std::mutex>(gLock);
    if (!loaded)
    {
        ReadScript(std::getenv("TOLVA_FAKE_HEADSET"), gHeadset);
        loaded = true;
    }
    ++gHeadset.calls[call];
    return gHeadset;
}

// The display refreshes at its steady rate from the first frame handed to it after the headset
// was initialised; each frame takes the next refresh no earlier frame took.
std::chrono::steady_clock::time_point NextRefresh(Headset& headset)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const std::chrono::duration<double> period(1.0 / headset.refreshRate);
    if (!headset.displayRunning)
    {
        headset.displayRunning = true;
        headset.displayStart = now;
        headset.lastRefresh = 0;
    }
    const auto passed = static_cast<long long>((now - headset.displayStart) / period);
    headset.lastRefresh = std::max(headset.lastRefresh + 1, passed + 1);
    return headset.displayStart + std::chrono::duration_cast<Clock::duration>(period * headset.lastRefresh);
}

bool HasFocus(Headset& headset)
{
    if (headset.focusQueriesLeft == 0)
        return true;
    --headset.focusQueriesLeft;
    return false;
}
}

#define FAKE_HEADSET_LOCKED(call)                                                                                 \
    std::unique_lock<std::mutex> lock;                                                                            \
    Headset& headset = Lock(lock, call);                                                                          \
    (void)headset

// Starts again from the script at path (none: the default headset) and forgets every call.
FAKE_HEADSET_EXPORT void fakeheadset_Load(const char* path)
{
    FAKE_HEADSET_LOCKED("fakeheadset_Load");
    headset = Headset();
    ReadScript(path, headset);
}

// How often an entry point was called since the start or the last fakeheadset_Load.
FAKE_HEADSET_EXPORT int fakeheadset_CallCount(const char* name)
{
    std::lock_guard<std::mutex> guard(gLock);
    const auto found = gHeadset.calls.find(name != nullptr ? name : "");
    return found != gHeadset.calls.end() ? found->second : 0;
}

FAKE_HEADSET_EXPORT int ovrp_PreInitialize()
{
    FAKE_HEADSET_LOCKED("ovrp_PreInitialize");
    return 1;
}

FAKE_HEADSET_EXPORT int ovrp_Initialize(int renderer, OVRLogCallback log)
{
    FAKE_HEADSET_LOCKED("ovrp_Initialize");
    if (headset.initializeFails || renderer == kOVRRendererNone)
        return 0;
    headset.initialized = true;
    headset.displayRunning = false;
    if (log != nullptr)
        log(0, headset.present ? "Fake headset: display connected" : "Fake headset: no display connected");
    return 1;
}

FAKE_HEADSET_EXPORT int ovrp_Shutdown()
{
    FAKE_HEADSET_LOCKED("ovrp_Shutdown");
    const bool was = headset.initialized;
    headset.initialized = false;
    return was ? 1 : 0;
}

FAKE_HEADSET_EXPORT int ovrp_SetupDistortionWindow()
{
    FAKE_HEADSET_LOCKED("ovrp_SetupDistortionWindow");
    return headset.initialized && headset.present ? 1 : 0;
}

FAKE_HEADSET_EXPORT int ovrp_DestroyDistortionWindow()
{
    FAKE_HEADSET_LOCKED("ovrp_DestroyDistortionWindow");
    return 1;
}

FAKE_HEADSET_EXPORT int ovrp_RecreateEyeTexture(int eye, int buffer, void*, void*, int)
{
    FAKE_HEADSET_LOCKED("ovrp_RecreateEyeTexture");
    return headset.initialized && eye >= -1 && eye <= 1 && buffer >= 0 && buffer < headset.buffers ? 1 : 0;
}

FAKE_HEADSET_EXPORT int ovrp_ReleaseEyeTexture(int eye, int buffer)
{
    FAKE_HEADSET_LOCKED("ovrp_ReleaseEyeTexture");
    return eye >= -1 && eye <= 1 && buffer >= 0 && buffer < headset.buffers ? 1 : 0;
}

#if !defined(TOLVA_FAKE_HEADSET_WITHOUT_EYE_POSE)
FAKE_HEADSET_EXPORT int ovrp_GetEyePose(int eye, OVRPose* pose)
{
    FAKE_HEADSET_LOCKED("ovrp_GetEyePose");
    if (pose == nullptr || eye < 0 || eye > 1)
        return 0;
    *pose = headset.poses[eye];
    return 1;
}
#endif

FAKE_HEADSET_EXPORT int ovrp_GetEyeFrustum(int eye, OVRFrustum* frustum)
{
    FAKE_HEADSET_LOCKED("ovrp_GetEyeFrustum");
    if (frustum == nullptr || eye < 0 || eye > 1)
        return 0;
    *frustum = headset.frustum;
    return 1;
}

FAKE_HEADSET_EXPORT int ovrp_GetEyeTextureSize(int eye, OVRSize* size)
{
    FAKE_HEADSET_LOCKED("ovrp_GetEyeTextureSize");
    if (size == nullptr || eye < -1 || eye > 1)
        return 0;
    *size = headset.size;
    if (eye == -1)
        size->width *= 2;
    return 1;
}

FAKE_HEADSET_EXPORT void* ovrp_GetNativePointer()
{
    FAKE_HEADSET_LOCKED("ovrp_GetNativePointer");
    return headset.initialized ? &gHeadset : nullptr;
}

FAKE_HEADSET_EXPORT int ovrp_GetBufferCount()
{
    FAKE_HEADSET_LOCKED("ovrp_GetBufferCount");
    return headset.buffers;
}

FAKE_HEADSET_EXPORT int ovrp_Update(int frameIndex)
{
    FAKE_HEADSET_LOCKED("ovrp_Update");
    if (frameIndex == headset.focusLostFrame)
        headset.focusQueriesLeft = headset.focusLostQueries;
    return headset.initialized ? 1 : 0;
}

FAKE_HEADSET_EXPORT int ovrp_BeginFrame(int)
{
    FAKE_HEADSET_LOCKED("ovrp_BeginFrame");
    return headset.initialized ? 1 : 0;
}

FAKE_HEADSET_EXPORT int ovrp_EndEye(int eye)
{
    FAKE_HEADSET_LOCKED("ovrp_EndEye");
    return headset.initialized && eye >= 0 && eye <= 1 ? 1 : 0;
}

// Returns at the display's next refresh, without holding the headset while it waits.
FAKE_HEADSET_EXPORT int ovrp_EndFrame(int)
{
    std::chrono::steady_clock::time_point refresh;
    {
        FAKE_HEADSET_LOCKED("ovrp_EndFrame");
        if (!headset.initialized)
            return 0;
        refresh = NextRefresh(headset);
    }
    std::this_thread::sleep_until(refresh);
    return 1;
}

FAKE_HEADSET_EXPORT const char* ovrp_GetString(int key)
{
    FAKE_HEADSET_LOCKED("ovrp_GetString");
    return key == kOVRStringModel ? headset.model.c_str() : "";
}

FAKE_HEADSET_EXPORT float ovrp_GetFloat(int key)
{
    FAKE_HEADSET_LOCKED("ovrp_GetFloat");
    const auto found = headset.floats.find(key);
    return found != headset.floats.end() ? found->second : 0.0f;
}

FAKE_HEADSET_EXPORT int ovrp_SetFloat(int key, float value)
{
    FAKE_HEADSET_LOCKED("ovrp_SetFloat");
    headset.floats[key] = value;
    return 1;
}

FAKE_HEADSET_EXPORT int ovrp_GetCaps()
{
    FAKE_HEADSET_LOCKED("ovrp_GetCaps");
    return headset.caps;
}

FAKE_HEADSET_EXPORT int ovrp_SetCaps(int caps)
{
    FAKE_HEADSET_LOCKED("ovrp_SetCaps");
    if (headset.capsRefused)
        return 0;
    headset.caps = caps;
    return 1;
}

FAKE_HEADSET_EXPORT int ovrp_RecenterPose()
{
    FAKE_HEADSET_LOCKED("ovrp_RecenterPose");
    return headset.initialized ? 1 : 0;
}

FAKE_HEADSET_EXPORT const void* ovrp_GetAdapterId()
{
    FAKE_HEADSET_LOCKED("ovrp_GetAdapterId");
    return nullptr;
}

#if defined(TOLVA_FAKE_HEADSET_OLD_STATUS)
FAKE_HEADSET_EXPORT int ovrp_GetStatus()
{
    FAKE_HEADSET_LOCKED("ovrp_GetStatus");
    return (headset.initialized ? 0x20 : 0) | (headset.present ? 0x40 : 0) | (HasFocus(headset) ? 0x1 : 0);
}
#else
FAKE_HEADSET_EXPORT int ovrp_GetStatus2(int mask)
{
    FAKE_HEADSET_LOCKED("ovrp_GetStatus2");
    switch (mask)
    {
        case 32: return headset.initialized ? 1 : 0;
        case 64: return headset.present ? 1 : 0;
        case 256: return HasFocus(headset) ? 1 : 0;
        default: return 0;
    }
}
#endif
