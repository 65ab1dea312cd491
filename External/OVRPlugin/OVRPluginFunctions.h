#pragma once

// The head-mounted display's runtime library ("OVRPlugin"), as the engine calls it: a shared
// object that a game ships among its native plug-ins, loaded at run time and reached only
// through the entry points below, resolved by name. Poses are in the library's right-handed
// space; angles are radians.

#include <vector>

struct OVRPose
{
    float position[3];
    float orientation[4];       // x, y, z, w
};

struct OVRFrustum
{
    float fovX;                 // the full horizontal and vertical angles
    float fovY;
    float zNear;
    float zFar;
};

struct OVRSize
{
    int width;
    int height;
};

// Receives the library's messages: levels 0 and 1 are information, the others warnings.
typedef void (*OVRLogCallback)(int level, const char* text);

// Renderer codes "ovrp_Initialize" takes.
enum OVRRenderer
{
    kOVRRendererNone = 0,
    kOVRRendererOpenGL = 1,
    kOVRRendererOpenGLES = 2,
    kOVRRendererD3D9 = 3,
    kOVRRendererD3D11 = 5
};

// Caps bits and float properties the engine sets.
const int kOVRCapsLinearColorSpace = 0x1;
const int kOVRCapsD3D = 0x4;
const int kOVRCapsSingleTexture = 0x200;
const int kOVRFloatRenderScale = 12;
const int kOVRFloatEyeTextureScale = 13;
const int kOVRStringModel = 1;

// Every entry point but the status query: name, result, arguments. All but the pointer and
// string queries answer non-zero for success.
#define TOLVA_OVRPLUGIN_ENTRY_POINTS(X)                                                              \
    X(Initialize, int, (int renderer, OVRLogCallback log))                                           \
    X(Shutdown, int, ())                                                                             \
    X(PreInitialize, int, ())                                                                        \
    X(SetupDistortionWindow, int, ())                                                                \
    X(DestroyDistortionWindow, int, ())                                                              \
    X(RecreateEyeTexture, int, (int eye, int buffer, void* device, void* texture, int sRGB))         \
    X(ReleaseEyeTexture, int, (int eye, int buffer))                                                 \
    X(GetEyePose, int, (int eye, OVRPose* pose))                                                     \
    X(GetEyeFrustum, int, (int eye, OVRFrustum* frustum))                                            \
    X(GetEyeTextureSize, int, (int eye, OVRSize* size))                                              \
    X(GetNativePointer, void*, ())                                                                   \
    X(GetBufferCount, int, ())                                                                       \
    X(Update, int, (int frameIndex))                                                                 \
    X(BeginFrame, int, (int frameIndex))                                                             \
    X(EndEye, int, (int eye))                                                                        \
    X(EndFrame, int, (int frameIndex))                                                               \
    X(GetString, const char*, (int key))                                                             \
    X(GetFloat, float, (int key))                                                                    \
    X(SetFloat, int, (int key, float value))                                                         \
    X(GetCaps, int, ())                                                                              \
    X(SetCaps, int, (int caps))                                                                      \
    X(RecenterPose, int, ())                                                                         \
    X(GetAdapterId, const void*, ())

struct OVRPluginFunctions
{
#define TOLVA_OVRPLUGIN_FIELD(name, result, arguments) result(*name) arguments;
    TOLVA_OVRPLUGIN_ENTRY_POINTS(TOLVA_OVRPLUGIN_FIELD)
#undef TOLVA_OVRPLUGIN_FIELD
    // The status query: "ovrp_GetStatus2" (a mask in, non-zero when set) when the library has
    // it, else the older "ovrp_GetStatus" (a word of bits).
    int (*GetStatus2)(int mask);
    int (*GetStatus)();
};

// What the status query tells.
enum OVRStatus
{
    kOVRStatusInitialized,
    kOVRStatusHMDPresent,
    kOVRStatusShouldQuit,
    kOVRStatusHasInputFocus
};

// Resolves every entry point of a loaded library; the full names ("ovrp_Update", …) of those it
// lacks are appended to missing. True when none is missing; the status query is not one of them
// (HasStatusQuery).
bool ResolveOVRPluginFunctions(void* module, OVRPluginFunctions& functions, std::vector<const char*>& missing);
inline bool HasStatusQuery(const OVRPluginFunctions& functions)
{
    return functions.GetStatus2 != nullptr || functions.GetStatus != nullptr;
}
// One status bit. The older query has a single bit for focus and none for a request to quit,
// which it never reports. False without a status query.
bool ReadOVRStatus(const OVRPluginFunctions& functions, OVRStatus status);
