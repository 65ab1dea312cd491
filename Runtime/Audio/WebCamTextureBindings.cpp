// The internal calls of the managed WebCamTexture: its creation for a device, play, pause and
// stop, what it asks of the device, the devices, and its pixels read back. Main thread only.

#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Video/WebCamTexture.h"

#include <vector>

namespace
{
// The managed WebCamDevice.
struct ManagedWebCamDevice
{
    // Elements are written straight into the managed array's memory, so the order and sizes of
    // these fields must match the managed struct.
    ScriptingStringPtr name;
    int32_t flags;
};

// The texture's device name, or the first capture device's, or the text for none.
TolvaStr DefaultDeviceName(const WebCamTexture& texture)
{
    // A name already set wins without looking at the devices. Otherwise they are listed anew on
    // each call, so the answer can change as cameras come and go.
    if (!texture.GetDevice().empty())
        return texture.GetDevice();
    std::vector<WebCamDevice> devices;
    GetWebCamDevices(devices, false);
    return devices.empty() ? TolvaStr("no camera available.") : devices[0].name;
}

// Makes the native texture behind a managed object that already exists. If no texture can be made
// for the device, the error is logged and self is left unconnected.
void WebCamTexture_Internal_CreateWebCamTexture(ScriptingObjectPtr self, ScriptingStringPtr device, int requestedWidth, int requestedHeight,
                                                int requestedFPS)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_CreateWebCamTexture");
    const TolvaStr name = scripting_cpp_string_for(device);
    WebCamTexture* texture = CreateWebCamTextureForDevice(name);
    if (texture == nullptr)
    {
        ErrorString(Format("The video device %s made no texture.", name.c_str()).c_str());
        return;
    }
    // Reset comes before the requested size and rate are set, so it cannot overwrite them.
    texture->Reset();
    Scripting::ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetRequestedWidth(requestedWidth);
    texture->SetRequestedHeight(requestedHeight);
    texture->SetRequestedFPS(float(requestedFPS));
    // The name is set first so that DefaultDeviceName can see it. A given name is then set again
    // unchanged, while an empty one is replaced by the first device's name or the text for none.
    texture->SetDevice(name);
    texture->SetDevice(DefaultDeviceName(*texture));
}

// Each of these lines provides the WebCamTexture_ function of its second argument, which the
// registrations at the end refer to by that name.
SELF_CALL(WebCamTexture, INTERNAL_CALL_Play, Play)
SELF_CALL(WebCamTexture, INTERNAL_CALL_Pause, Pause)
SELF_CALL(WebCamTexture, INTERNAL_CALL_Stop, Stop)
SELF_GETTER(WebCamTexture, get_isPlaying, IsPlaying)
SELF_GETTER(WebCamTexture, get_requestedFPS, GetRequestedFPS)
SELF_SETTER(WebCamTexture, set_requestedFPS, SetRequestedFPS)
SELF_GETTER(WebCamTexture, get_requestedWidth, GetRequestedWidth)
SELF_SETTER(WebCamTexture, set_requestedWidth, SetRequestedWidth)
SELF_GETTER(WebCamTexture, get_requestedHeight, GetRequestedHeight)
SELF_SETTER(WebCamTexture, set_requestedHeight, SetRequestedHeight)
SELF_GETTER(WebCamTexture, get_didUpdateThisFrame, DidUpdateThisFrame)

ScriptingStringPtr WebCamTexture_get_deviceName(ScriptingObjectPtr self)
{
    SELF_BINDING(WebCamTexture, texture, "get_deviceName", nullptr);
    // With no device set this reports the one that would be picked, without storing it in the
    // texture.
    return scripting_string_new(DefaultDeviceName(*texture).c_str());
}

// The name is passed on without checking it against the devices. After an empty one, the getter
// falls back to the first device.
void WebCamTexture_set_deviceName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    SELF_BINDING(WebCamTexture, texture, "set_deviceName");
    texture->SetDevice(scripting_cpp_string_for(name));
}

ScriptingArrayPtr WebCamTexture_get_devices()
{
    SCRIPTINGAPI_THREAD_CHECK("get_devices", nullptr);
    std::vector<WebCamDevice> devices;
    GetScriptWebCamDevices(devices);
    // The element size given here and in the element lookup below must agree, or the entries would
    // be written at the wrong offsets.
    ScriptingArrayPtr array = scripting_array_new(GetAudioScriptingClasses().webCamDevice, sizeof(ManagedWebCamDevice), devices.size());
    for (size_t i = 0; i < devices.size(); ++i)
    {
        ManagedWebCamDevice* element = static_cast<ManagedWebCamDevice*>(scripting_array_element_ptr(array, i, sizeof(ManagedWebCamDevice)));
        element->flags = devices[i].flags;
        ScriptingStringPtr name = scripting_string_new(devices[i].name.c_str());
        // The array lives on the managed heap, so the reference goes in through the write barrier.
        // With a plain store, a generational collection could miss the new string.
        mono_gc_wbarrier_generic_store(&element->name, reinterpret_cast<MonoObject*>(name));
    }
    return array;
}

void WebCamTexture_INTERNAL_CALL_GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBAf* color)
{
    SELF_BINDING(WebCamTexture, texture, "INTERNAL_CALL_GetPixel");
    *color = texture->GetPixel(x, y);
}

// Null for a block whose area does not fit 31 bits, and (refused before anything is allocated)
// for a negative side.
ScriptingArrayPtr WebCamTexture_GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPixels", nullptr);
    // Multiplied in 64 bits, because 65536 x 32768 is already 2^31 and would overflow an int.
    const int64_t area = int64_t(blockWidth) * int64_t(blockHeight);
    // Two negative sides have a positive area, so a large such pair returns here without a
    // message. A product such as -2 x 3 = -6 passes on to the logged refusal below.
    if (blockWidth != 0 && area >= (int64_t(1) << 31))
        return nullptr;
    if (blockWidth < 0 || blockHeight < 0)
    {
        ErrorString(Format("WebCamTexture.GetPixels refused a negative block of %d x %d", blockWidth, blockHeight).c_str());
        return nullptr;
    }
    // The area is known to be between 0 and 2^31 - 1 here, so the cast to size_t keeps its value.
    // The texture is looked up only afterwards, so a refused block returns before self is
    // examined.
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().color, sizeof(ColorRGBAf), size_t(area));
    WebCamTexture* texture = Scripting::SelfOf<WebCamTexture>(self);
    if (texture == nullptr)
        return nullptr;
    // An empty array has no element 0 to point at, so the texture gets null for a block of no
    // pixels.
    if (area > 0)
        texture->GetPixels(x, y, blockWidth, blockHeight, static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, 0, sizeof(ColorRGBAf))));
    else
        texture->GetPixels(x, y, blockWidth, blockHeight, nullptr);
    return array;
}

// Fills the caller's array in place and returns that same array, which lets a script reuse one
// buffer from frame to frame. A new array is allocated only when none is passed.
ScriptingArrayPtr WebCamTexture_GetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors)
{
    SELF_BINDING(WebCamTexture, texture, "GetPixels32", nullptr);
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    const size_t count = size_t(width) * size_t(height);
    // The length must match exactly, and a longer array is refused too: a 640 x 480 picture needs
    // 307200 elements.
    if (colors != nullptr && scripting_array_length_safe(colors) != count)
    {
        ErrorString(Format("Input color array length needs to match width * height, but %d != %d * %d", int(scripting_array_length_safe(colors)),
                           width, height).c_str());
        return nullptr;
    }
    if (colors == nullptr)
        colors = scripting_array_new(GetCoreScriptingClasses().color32, sizeof(ColorRGBA32), count);
    // The count goes along with the pointer, which is null when the picture has no pixels yet.
    texture->GetPixels32(count > 0 ? static_cast<ColorRGBA32*>(scripting_array_element_ptr(colors, 0, sizeof(ColorRGBA32))) : nullptr, count);
    return colors;
}

// A capture device's picture comes upright and unmirrored.
int WebCamTexture_get_videoRotationAngle(ScriptingObjectPtr self)
{
    // The answer is constant, but self is still resolved as in the other getters. The cast only
    // marks the variable as used.
    SELF_BINDING(WebCamTexture, texture, "get_videoRotationAngle", 0);
    static_cast<void>(texture);
    return 0;
}

uint8_t WebCamTexture_get_videoVerticallyMirrored(ScriptingObjectPtr self)
{
    SELF_BINDING(WebCamTexture, texture, "get_videoVerticallyMirrored", 0);
    static_cast<void>(texture);
    return 0;
}

// Each use defines a registrar object at namespace scope, so the call is registered during static
// initialization. The name is used three times, for the variable, the managed method and the
// function, so a function here must be called WebCamTexture_ followed by the managed method's
// exact name.
#define WEBCAM_CALL(name) AudioBindingsRegistrar gWebCam##name(kWebCamTextureBindings, "TolvaEngine.WebCamTexture::" #name, SCRIPTING_ICALL(WebCamTexture_##name))
WEBCAM_CALL(Internal_CreateWebCamTexture);
WEBCAM_CALL(INTERNAL_CALL_Play);
WEBCAM_CALL(INTERNAL_CALL_Pause);
WEBCAM_CALL(INTERNAL_CALL_Stop);
WEBCAM_CALL(get_isPlaying);
WEBCAM_CALL(get_deviceName);
WEBCAM_CALL(set_deviceName);
WEBCAM_CALL(get_requestedFPS);
WEBCAM_CALL(set_requestedFPS);
WEBCAM_CALL(get_requestedWidth);
WEBCAM_CALL(set_requestedWidth);
WEBCAM_CALL(get_requestedHeight);
WEBCAM_CALL(set_requestedHeight);
WEBCAM_CALL(get_devices);
WEBCAM_CALL(INTERNAL_CALL_GetPixel);
WEBCAM_CALL(GetPixels);
WEBCAM_CALL(GetPixels32);
WEBCAM_CALL(get_videoRotationAngle);
WEBCAM_CALL(get_videoVerticallyMirrored);
WEBCAM_CALL(get_didUpdateThisFrame);
}
