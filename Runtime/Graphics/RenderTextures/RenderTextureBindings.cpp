// The script side of render textures and of the render targets scripts bind: the classes
// TolvaEngine.RenderTexture and TolvaEngine.Graphics (its render-target calls). A render buffer
// reaches native code as the texture's instance ID and the surface kind, never as an address.
// Every binding runs on the main thread only.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RenderTextures/ScriptRenderTargets.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <vector>

namespace
{
// Booleans cross between script and native code as one byte. Setters test value != 0, so any
// non-zero byte counts as true, and getters hand back 0 or 1.
typedef uint8_t ManagedBool;

using Scripting::NativeOf;
using Scripting::SelfOf;

// Bindings write the two fields through a pointer to the caller's struct and take script arrays as
// consecutive elements of this size. With another size, the fields and every element after the
// first would be read from the wrong place.
static_assert(sizeof(ScriptRenderBuffer) == 8, "the managed RenderBuffer is two 32-bit words");

// Rounds a requested bit count up to a format the engine has: 0 or less gives no depth buffer, 1
// to 16 gives 16 bits, and anything larger gives 24. A script asking for 32 therefore gets the
// 24-bit format.
DepthBufferFormat DepthFormatFromBits(int bits)
{
    return bits <= 0 ? kDepthFormatNone : bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

// The reverse of DepthFormatFromBits for the formats it produces, with 0 for every other value. A
// round trip may change the number: setting depth to 8 reads back 16, and setting 32 reads back
// 24.
int BitsFromDepthFormat(DepthBufferFormat format)
{
    return format == kDepthFormat16 ? 16 : format == kDepthFormat24 ? 24 : 0;
}

// Makes the native texture behind a managed object that already exists. It only describes the
// texture: Create is not called here, so surfaces come later, from an explicit Create or from
// Internal_GetBuffer.
void RenderTexture_Internal_Create(ScriptingObjectPtr self, int width, int height, int depthBits, int format, int readWrite)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Create");
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Reset fills in the default description (256 x 256, ARGB32, 24-bit depth), so it has to run
    // before the setters below or it would overwrite the values the script asked for.
    texture->Reset();
    texture->SetCreatedFromScript(true);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetDepthFormat(DepthFormatFromBits(depthBits));
    texture->SetColorFormat(RenderTextureFormat(format));
    // An explicit sRGB request turns conversion on, and the default request does so only when
    // GetActiveColorSpace() returns 1. Any other readWrite value leaves it off.
    texture->SetSRGBReadWrite(readWrite == RenderBufferManager::kRWsRGB || (readWrite == RenderBufferManager::kRWDefault && GetActiveColorSpace() == 1));
    // By now the whole description is set, so both the connection to the managed object and the
    // awakening see the requested size and formats rather than the defaults.
    Scripting::ConnectScriptingWrapperToObject(self, texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// One getter and one setter per described property.
#define RT_PROPERTY(Name, Type, Get, Set)                                        \
    Type RenderTexture_get_##Name(ScriptingObjectPtr self)                       \
    {                                                                            \
        SCRIPTINGAPI_THREAD_CHECK("get_" #Name, Type());                         \
        RenderTexture* texture = SelfOf<RenderTexture>(self);                    \
        return texture != nullptr ? Type(Get) : Type();                          \
    }                                                                            \
    void RenderTexture_set_##Name(ScriptingObjectPtr self, Type value)           \
    {                                                                            \
        SCRIPTINGAPI_THREAD_CHECK("set_" #Name);                                 \
        if (RenderTexture* texture = SelfOf<RenderTexture>(self))                \
            Set;                                                                 \
    }

// The Get and Set expressions are pasted into bodies that declare texture and value, so they must
// use exactly those names. When SelfOf gives null, a getter returns 0 and a setter does nothing.
// isCubemap and isVolume share the single dimension field: setting isVolume to true on a cubemap
// makes it 3D, and setting either property to false makes the texture 2D whatever it was before. A
// texture whose surfaces exist refuses these changes and logs a message.
RT_PROPERTY(width, int, texture->GetWidth(), texture->SetWidth(value))
RT_PROPERTY(height, int, texture->GetHeight(), texture->SetHeight(value))
RT_PROPERTY(depth, int, BitsFromDepthFormat(texture->GetDepthFormat()), texture->SetDepthFormat(DepthFormatFromBits(value)))
RT_PROPERTY(format, int, texture->GetColorFormat(), texture->SetColorFormat(RenderTextureFormat(value)))
RT_PROPERTY(antiAliasing, int, texture->GetAntiAliasing(), texture->SetAntiAliasing(value))
RT_PROPERTY(volumeDepth, int, texture->GetVolumeDepth(), texture->SetVolumeDepth(value))
RT_PROPERTY(useMipMap, ManagedBool, texture->GetMipMap(), texture->SetMipMap(value != 0))
RT_PROPERTY(generateMips, ManagedBool, texture->GetGenerateMips(), texture->SetGenerateMips(value != 0))
RT_PROPERTY(enableRandomWrite, ManagedBool, texture->GetEnableRandomWrite(), texture->SetEnableRandomWrite(value != 0))
RT_PROPERTY(isCubemap, ManagedBool, texture->GetDimension() == kTexDimCube, texture->SetDimension(value != 0 ? kTexDimCube : kTexDim2D))
RT_PROPERTY(isVolume, ManagedBool, texture->GetDimension() == kTexDim3D, texture->SetDimension(value != 0 ? kTexDim3D : kTexDim2D))

#undef RT_PROPERTY

ManagedBool RenderTexture_get_sRGB(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_sRGB", 0);
    RenderTexture* texture = SelfOf<RenderTexture>(self);
    // There is no setter binding for this property; among the bindings here, only Internal_Create
    // chooses the mode.
    return texture != nullptr && texture->GetSRGBReadWrite();
}

// False stands for two cases, a missing native texture and a failed creation; the native Create
// logs the reason for most failures. Calling it on a texture that is already created returns true
// and makes nothing new.
ManagedBool RenderTexture_Create(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Create", 0);
    RenderTexture* texture = SelfOf<RenderTexture>(self);
    return texture != nullptr && texture->Create();
}

// Gives up the surfaces but keeps the native object and its description, so a script can call
// Create on the same texture again.
void RenderTexture_Release(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Release");
    if (RenderTexture* texture = SelfOf<RenderTexture>(self))
        texture->Release();
}

// Tells whether surfaces exist at the moment, not whether the object does: it reads false before
// the first Create and again after Release.
ManagedBool RenderTexture_IsCreated(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("IsCreated", 0);
    RenderTexture* texture = SelfOf<RenderTexture>(self);
    return texture != nullptr && texture->IsCreated();
}

// The form without arguments; it leaves the choice of surfaces to the native overload, while
// DiscardContents below lets the script pick colour and depth separately.
void RenderTexture_INTERNAL_CALL_DiscardContents(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_DiscardContents");
    if (RenderTexture* texture = SelfOf<RenderTexture>(self))
        texture->DiscardContents();
}

// The two flags are independent, so a script can drop depth and keep colour. Each byte is compared
// with 0 to give the native call real booleans.
void RenderTexture_DiscardContents(ScriptingObjectPtr self, ManagedBool discardColor, ManagedBool discardDepth)
{
    SCRIPTINGAPI_THREAD_CHECK("DiscardContents");
    if (RenderTexture* texture = SelfOf<RenderTexture>(self))
        texture->DiscardContents(discardColor != 0, discardDepth != 0);
}

// Has an effect only on a created texture: before its surfaces exist the native call marks nothing
// on the device.
void RenderTexture_INTERNAL_CALL_MarkRestoreExpected(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_MarkRestoreExpected");
    if (RenderTexture* texture = SelfOf<RenderTexture>(self))
        texture->MarkRestoreExpected();
}

// Subtracting 1 flips the lowest set bit and the zeros below it, so the AND clears that bit and
// leaves 0 when no other was set. For 64, 64 & 63 is 0; for 60, 60 & 59 is 56, so the test fails.
// Zero passes, because 0 & -1 is 0.
bool IsBindingSizePowerOfTwoOrZero(int value)
{
    return (value & (value - 1)) == 0;
}

// Both sides have at most one bit set (0 counts).
ManagedBool RenderTexture_get_isPowerOfTwo(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isPowerOfTwo", 0);
    RenderTexture* texture = SelfOf<RenderTexture>(self);
    // Width and height are tested separately, so 256 x 128 is a power-of-two size although it is
    // not square, while 60 x 64 is not. A missing native texture reads as false.
    return texture != nullptr && IsBindingSizePowerOfTwoOrZero(texture->GetWidth()) && IsBindingSizePowerOfTwoOrZero(texture->GetHeight());
}

// Any size can be drawn into; the setter only checks the thread.
void RenderTexture_set_isPowerOfTwo(ScriptingObjectPtr, ManagedBool)
{
    SCRIPTINGAPI_THREAD_CHECK("set_isPowerOfTwo");
}

// A static property, hence no self argument. It reads the capabilities record directly and does
// not ask whether a device exists, which RenderTextureCaps::Supported does.
ManagedBool RenderTexture_get_enabled()
{
    SCRIPTINGAPI_THREAD_CHECK("get_enabled", 0);
    return GetGraphicsCaps().hasRenderToTexture;
}

// Whether render textures are drawn is the device's; the setter only checks the thread.
void RenderTexture_set_enabled(ManagedBool)
{
    SCRIPTINGAPI_THREAD_CHECK("set_enabled");
}

// The half-texel offset of devices that sample at texel corners; none of this machine's devices
// do, so it is always (0, 0).
void RenderTexture_Internal_GetTexelOffset(ScriptingObjectPtr, Vector2f* offset)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetTexelOffset");
    *offset = Vector2f(0.0f, 0.0f);
}

// The texture is created first, so that its surfaces exist when the buffer is bound.
void RenderTexture_Internal_GetBuffer(ScriptingObjectPtr self, int kind, ScriptRenderBuffer* buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBuffer");
    RenderTexture* texture = SelfOf<RenderTexture>(self);
    // With no native texture the caller's struct is left exactly as it was passed in.
    if (texture == nullptr)
        return;
    EnsureRenderTextureCreated(texture);
    buffer->renderTextureInstanceID = texture->GetInstanceID();
    // Only the depth value selects depth; every other kind a script passes is stored as colour, so
    // the field ends up as one of the two known values.
    buffer->bufferKind = kind == ScriptRenderBuffer::kDepth ? ScriptRenderBuffer::kDepth : ScriptRenderBuffer::kColor;
}

ScriptingObjectPtr RenderTexture_get_active()
{
    SCRIPTINGAPI_THREAD_CHECK("get_active", nullptr);
    // GetActive(0) is null while the screen is the target, the case that ActiveBuffer turns into
    // instance ID 0.
    return Scripting::ScriptingWrapperFor(RenderTexture::GetActive(0));
}

void RenderTexture_set_active(ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("set_active");
    // Unlike the instance setters, which skip the call when there is no native texture, this
    // passes a null result on to SetActive.
    RenderTexture::SetActive(NativeOf<RenderTexture>(texture));
}

// Hands out a texture from the render buffer manager instead of producing a new object as
// Internal_Create does. The script gives it back through ReleaseTemporary, which goes to the same
// manager.
ScriptingObjectPtr RenderTexture_Internal_GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetTemporary", nullptr);
    // Depth bits are rounded as in Internal_Create, but readWrite is passed on as it came, so the
    // choice of sRGB is left to the manager.
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(width, height, DepthFormatFromBits(depthBits), RenderTextureFormat(format),
                                                                    RenderBufferManager::kRBCreatedFromScript, readWrite, antiAliasing);
    return Scripting::ScriptingWrapperFor(texture);
}

void RenderTexture_ReleaseTemporary(ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("ReleaseTemporary");
    // Takes the texture as an argument rather than as self, so this is a static call, and the
    // native pointer goes to the manager without a null test here.
    GetRenderBufferManager().ReleaseTempBuffer(NativeOf<RenderTexture>(texture));
}

ManagedBool RenderTexture_SupportsStencil(ScriptingObjectPtr texture)
{
    SCRIPTINGAPI_THREAD_CHECK("SupportsStencil", 0);
    return RenderTextureSupportsStencil(NativeOf<RenderTexture>(texture));
}

void Graphics_Internal_SetRenderTarget(ScriptingObjectPtr texture, int mipLevel, int face)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_SetRenderTarget");
    // A face outside the enumeration's range, from kCubeFaceUnknown to kCubeFaceNZ, becomes
    // kCubeFaceUnknown before the cast to CubemapFace. The mip level is passed on unchanged.
    if (face < kCubeFaceUnknown || face > kCubeFaceNZ)
        face = kCubeFaceUnknown;
    RenderTexture::SetActive(NativeOf<RenderTexture>(texture), mipLevel, CubemapFace(face));
}

// Binds one colour buffer and one depth buffer. Validation comes first, and on an error the
// function returns before SetRenderTargetsFromScript, so the current targets stay bound.
void Graphics_Internal_SetRTSimple(const ScriptRenderBuffer* color, const ScriptRenderBuffer* depth, int mipLevel, int face)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_SetRTSimple");
    if (const char* error = ValidateScriptRenderBuffers(1, color, depth))
    {
        // The message goes in as an argument to "%s" and not as the format itself, so a percent
        // sign in it would be printed and not interpreted.
        Scripting::RaiseArgumentException("%s", error);
        return;
    }
    SetRenderTargetsFromScript(1, color, *depth, mipLevel, face);
}

// The colour buffers of a script array when they and depth can be bound; else null, the
// argument exception raised.
const ScriptRenderBuffer* BindableScriptBuffers(ScriptingArrayPtr colors, const ScriptRenderBuffer* depth, int& count)
{
    // The length is handed back through count even when validation fails; callers use it only
    // after getting a non-null pointer.
    count = int(scripting_array_length_safe(colors));
    // An empty array has no element 0 to point at, so the pointer stays null and validation is
    // asked about zero buffers. Otherwise the result points into the script array itself, not at a
    // copy.
    const ScriptRenderBuffer* buffers =
        count > 0 ? static_cast<const ScriptRenderBuffer*>(scripting_array_element_ptr(colors, 0, sizeof(ScriptRenderBuffer))) : nullptr;
    if (const char* error = ValidateScriptRenderBuffers(count, buffers, depth))
    {
        Scripting::RaiseArgumentException("%s", error);
        return nullptr;
    }
    return buffers;
}

void Graphics_Internal_SetMRTSimple(ScriptingArrayPtr colors, const ScriptRenderBuffer* depth, int mipLevel, int face)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_SetMRTSimple");
    int count = 0;
    // Depth is dereferenced only inside this branch, after the helper has accepted the buffers. On
    // a null result the helper has dealt with the error and nothing is bound.
    if (const ScriptRenderBuffer* buffers = BindableScriptBuffers(colors, depth, count))
        SetRenderTargetsFromScript(count, buffers, *depth, mipLevel, face);
}

// The full set-up: each buffer's load and store actions (the low bytes of 32-bit entries, one per
// colour buffer) become its surface's pending ones, which the binding then takes.
void Graphics_Internal_SetMRTFullSetup(ScriptingArrayPtr colors, const ScriptRenderBuffer* depth, int mipLevel, int face,
                                       ScriptingArrayPtr colorLoadActions, ScriptingArrayPtr colorStoreActions, int depthLoadAction,
                                       int depthStoreAction)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_SetMRTFullSetup");
    int count = 0;
    const ScriptRenderBuffer* buffers = BindableScriptBuffers(colors, depth, count);
    if (buffers == nullptr)
        return;
    // Actions are read for at most kMaxColorTargets buffers, so the action arrays need to cover
    // only that many entries even when the buffer array is longer.
    const int bound = std::min(count, int(GfxRenderTargetSetup::kMaxColorTargets));
    // Longer action arrays are accepted and their extra entries ignored. The check stands before
    // the loop so that a short array raises the exception with no surface's pending actions
    // changed.
    if (int(scripting_array_length_safe(colorLoadActions)) < bound || int(scripting_array_length_safe(colorStoreActions)) < bound)
    {
        Scripting::RaiseArgumentException("Graphics.SetRenderTarget: the colour load and store actions need an entry for each colour buffer.");
        return;
    }
    for (int i = 0; i < bound; ++i)
    {
        // Relies on BindableScriptBuffers having accepted the buffers: the surface is used here
        // without the null test that PendingAction makes.
        RenderSurfaceBase* surface = ScriptRenderBufferSurface(buffers[i], "Graphics.SetRenderTarget");
        // Entries are read as 32-bit integers and cut to their low byte, so 2 stays 2 and 258
        // would also be stored as 2.
        surface->loadAction = uint8_t(*static_cast<const int32_t*>(scripting_array_element_ptr(colorLoadActions, i, sizeof(int32_t))));
        surface->storeAction = uint8_t(*static_cast<const int32_t*>(scripting_array_element_ptr(colorStoreActions, i, sizeof(int32_t))));
    }
    RenderSurfaceBase* depthSurface = ScriptRenderBufferSurface(*depth, "Graphics.SetRenderTarget");
    depthSurface->loadAction = uint8_t(depthLoadAction);
    depthSurface->storeAction = uint8_t(depthStoreAction);
    // This has to come last, because the binding takes the pending actions; actions written after
    // it would wait for a later binding.
    SetRenderTargetsFromScript(count, buffers, *depth, mipLevel, face);
}

// A buffer's pending actions, read and written by scripts; a buffer naming no surface is logged
// and reads 0.
int PendingAction(const ScriptRenderBuffer* buffer, uint8_t RenderSurfaceBase::*action, const char* call)
{
    const RenderSurfaceBase* surface = ScriptRenderBufferSurface(*buffer, call);
    // The member pointer picks loadAction or storeAction, so one function serves both getters. The
    // 0 returned for a missing surface cannot be told from a stored action of 0.
    return surface != nullptr ? surface->*action : 0;
}

// Counterpart of PendingAction: it stores the low byte of the value (257 becomes 1) and changes
// nothing when the buffer names no surface. The call text tells the surface lookup which script
// property was used.
void SetPendingAction(const ScriptRenderBuffer* buffer, uint8_t RenderSurfaceBase::*action, const char* call, int value)
{
    if (RenderSurfaceBase* surface = ScriptRenderBufferSurface(*buffer, call))
        surface->*action = uint8_t(value);
}

// Reads what is pending on the surface, which may come from SetLoadAction or from an earlier
// Internal_SetMRTFullSetup, since both write the same field.
int RenderBufferHelper_GetLoadAction(const ScriptRenderBuffer* buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("GetLoadAction", 0);
    return PendingAction(buffer, &RenderSurfaceBase::loadAction, "RenderBuffer.loadAction");
}

// Sets the action without binding anything; it waits on the surface until a binding takes it.
void RenderBufferHelper_SetLoadAction(const ScriptRenderBuffer* buffer, int action)
{
    SCRIPTINGAPI_THREAD_CHECK("SetLoadAction");
    SetPendingAction(buffer, &RenderSurfaceBase::loadAction, "RenderBuffer.loadAction", action);
}

int RenderBufferHelper_GetStoreAction(const ScriptRenderBuffer* buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("GetStoreAction", 0);
    return PendingAction(buffer, &RenderSurfaceBase::storeAction, "RenderBuffer.storeAction");
}

// The store action is kept in its own field, so setting it leaves a pending load action as it was.
void RenderBufferHelper_SetStoreAction(const ScriptRenderBuffer* buffer, int action)
{
    SCRIPTINGAPI_THREAD_CHECK("SetStoreAction");
    SetPendingAction(buffer, &RenderSurfaceBase::storeAction, "RenderBuffer.storeAction", action);
}

// The active render texture's buffer (instance ID 0: the screen).
void ActiveBuffer(int kind, ScriptRenderBuffer* buffer)
{
    // Only the texture and the surface kind are reported. The mip level and cube face of the
    // current binding are not part of a buffer, so a script that wants to restore them must
    // remember them itself.
    const RenderTexture* active = RenderTexture::GetActive(0);
    buffer->renderTextureInstanceID = active != nullptr ? active->GetInstanceID() : 0;
    buffer->bufferKind = kind;
}

// Fills the caller's struct in place. While the screen is the target the result is ID 0 with the
// colour kind, so the ID alone shows whether a texture is bound.
void Graphics_GetActiveColorBuffer(ScriptRenderBuffer* buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("GetActiveColorBuffer");
    ActiveBuffer(ScriptRenderBuffer::kColor, buffer);
}

void Graphics_GetActiveDepthBuffer(ScriptRenderBuffer* buffer)
{
    SCRIPTINGAPI_THREAD_CHECK("GetActiveDepthBuffer");
    ActiveBuffer(ScriptRenderBuffer::kDepth, buffer);
}

// Matched by position with kRenderTextureFunctions: a binding must be added or removed at the same
// place in both tables, or every later name would reach the wrong function. Names need not match
// the function's own: Internal_GetFormat is paired with RenderTexture_get_format, which the
// property macro generated. The null entry ends the list.
const char* const kRenderTextureNames[] = {
    "TolvaEngine.RenderTexture::Internal_Create",
    "TolvaEngine.RenderTexture::get_width",
    "TolvaEngine.RenderTexture::set_width",
    "TolvaEngine.RenderTexture::get_height",
    "TolvaEngine.RenderTexture::set_height",
    "TolvaEngine.RenderTexture::get_depth",
    "TolvaEngine.RenderTexture::set_depth",
    "TolvaEngine.RenderTexture::Internal_GetFormat",
    "TolvaEngine.RenderTexture::Internal_SetFormat",
    "TolvaEngine.RenderTexture::get_antiAliasing",
    "TolvaEngine.RenderTexture::set_antiAliasing",
    "TolvaEngine.RenderTexture::get_volumeDepth",
    "TolvaEngine.RenderTexture::set_volumeDepth",
    "TolvaEngine.RenderTexture::get_useMipMap",
    "TolvaEngine.RenderTexture::set_useMipMap",
    "TolvaEngine.RenderTexture::get_generateMips",
    "TolvaEngine.RenderTexture::set_generateMips",
    "TolvaEngine.RenderTexture::get_enableRandomWrite",
    "TolvaEngine.RenderTexture::set_enableRandomWrite",
    "TolvaEngine.RenderTexture::get_isCubemap",
    "TolvaEngine.RenderTexture::set_isCubemap",
    "TolvaEngine.RenderTexture::get_isVolume",
    "TolvaEngine.RenderTexture::set_isVolume",
    "TolvaEngine.RenderTexture::get_sRGB",
    "TolvaEngine.RenderTexture::Create",
    "TolvaEngine.RenderTexture::Release",
    "TolvaEngine.RenderTexture::IsCreated",
    "TolvaEngine.RenderTexture::INTERNAL_CALL_DiscardContents",
    "TolvaEngine.RenderTexture::DiscardContents",
    "TolvaEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected",
    "TolvaEngine.RenderTexture::get_isPowerOfTwo",
    "TolvaEngine.RenderTexture::set_isPowerOfTwo",
    "TolvaEngine.RenderTexture::get_enabled",
    "TolvaEngine.RenderTexture::set_enabled",
    "TolvaEngine.RenderTexture::Internal_GetTexelOffset",
    "TolvaEngine.RenderTexture::Internal_GetBuffer",
    "TolvaEngine.RenderTexture::get_active",
    "TolvaEngine.RenderTexture::set_active",
    "TolvaEngine.RenderTexture::Internal_GetTemporary",
    "TolvaEngine.RenderTexture::ReleaseTemporary",
    "TolvaEngine.RenderTexture::SupportsStencil",
    nullptr};
// Runs in the same order as kGraphicsRenderTargetFunctions and ends with a null entry that the
// function table does not have.
const char* const kGraphicsRenderTargetNames[] = {
    "TolvaEngine.Graphics::Internal_SetRenderTarget",
    "TolvaEngine.Graphics::Internal_SetRTSimple",
    "TolvaEngine.Graphics::Internal_SetMRTSimple",
    "TolvaEngine.Graphics::Internal_SetMRTFullSetup",
    "TolvaEngine.Graphics::GetActiveColorBuffer",
    "TolvaEngine.Graphics::GetActiveDepthBuffer",
    nullptr};
// One entry for each name in kRenderTextureNames, without a closing null, so this table is one
// element shorter than its names.
const void* const kRenderTextureFunctions[] = {
    SCRIPTING_ICALL(RenderTexture_Internal_Create),
    SCRIPTING_ICALL(RenderTexture_get_width),
    SCRIPTING_ICALL(RenderTexture_set_width),
    SCRIPTING_ICALL(RenderTexture_get_height),
    SCRIPTING_ICALL(RenderTexture_set_height),
    SCRIPTING_ICALL(RenderTexture_get_depth),
    SCRIPTING_ICALL(RenderTexture_set_depth),
    SCRIPTING_ICALL(RenderTexture_get_format),
    SCRIPTING_ICALL(RenderTexture_set_format),
    SCRIPTING_ICALL(RenderTexture_get_antiAliasing),
    SCRIPTING_ICALL(RenderTexture_set_antiAliasing),
    SCRIPTING_ICALL(RenderTexture_get_volumeDepth),
    SCRIPTING_ICALL(RenderTexture_set_volumeDepth),
    SCRIPTING_ICALL(RenderTexture_get_useMipMap),
    SCRIPTING_ICALL(RenderTexture_set_useMipMap),
    SCRIPTING_ICALL(RenderTexture_get_generateMips),
    SCRIPTING_ICALL(RenderTexture_set_generateMips),
    SCRIPTING_ICALL(RenderTexture_get_enableRandomWrite),
    SCRIPTING_ICALL(RenderTexture_set_enableRandomWrite),
    SCRIPTING_ICALL(RenderTexture_get_isCubemap),
    SCRIPTING_ICALL(RenderTexture_set_isCubemap),
    SCRIPTING_ICALL(RenderTexture_get_isVolume),
    SCRIPTING_ICALL(RenderTexture_set_isVolume),
    SCRIPTING_ICALL(RenderTexture_get_sRGB),
    SCRIPTING_ICALL(RenderTexture_Create),
    SCRIPTING_ICALL(RenderTexture_Release),
    SCRIPTING_ICALL(RenderTexture_IsCreated),
    SCRIPTING_ICALL(RenderTexture_INTERNAL_CALL_DiscardContents),
    SCRIPTING_ICALL(RenderTexture_DiscardContents),
    SCRIPTING_ICALL(RenderTexture_INTERNAL_CALL_MarkRestoreExpected),
    SCRIPTING_ICALL(RenderTexture_get_isPowerOfTwo),
    SCRIPTING_ICALL(RenderTexture_set_isPowerOfTwo),
    SCRIPTING_ICALL(RenderTexture_get_enabled),
    SCRIPTING_ICALL(RenderTexture_set_enabled),
    SCRIPTING_ICALL(RenderTexture_Internal_GetTexelOffset),
    SCRIPTING_ICALL(RenderTexture_Internal_GetBuffer),
    SCRIPTING_ICALL(RenderTexture_get_active),
    SCRIPTING_ICALL(RenderTexture_set_active),
    SCRIPTING_ICALL(RenderTexture_Internal_GetTemporary),
    SCRIPTING_ICALL(RenderTexture_ReleaseTemporary),
    SCRIPTING_ICALL(RenderTexture_SupportsStencil),
};
const void* const kGraphicsRenderTargetFunctions[] = {
    SCRIPTING_ICALL(Graphics_Internal_SetRenderTarget),
    SCRIPTING_ICALL(Graphics_Internal_SetRTSimple),
    SCRIPTING_ICALL(Graphics_Internal_SetMRTSimple),
    SCRIPTING_ICALL(Graphics_Internal_SetMRTFullSetup),
    SCRIPTING_ICALL(Graphics_GetActiveColorBuffer),
    SCRIPTING_ICALL(Graphics_GetActiveDepthBuffer),
};
// RenderBufferHelper is a script class of its own, so its names have their own table, paired by
// position with kRenderBufferHelperFunctions.
const char* const kRenderBufferHelperNames[] = {
    "TolvaEngine.RenderBufferHelper::GetLoadAction",
    "TolvaEngine.RenderBufferHelper::SetLoadAction",
    "TolvaEngine.RenderBufferHelper::GetStoreAction",
    "TolvaEngine.RenderBufferHelper::SetStoreAction",
    nullptr};
const void* const kRenderBufferHelperFunctions[] = {
    SCRIPTING_ICALL(RenderBufferHelper_GetLoadAction),
    SCRIPTING_ICALL(RenderBufferHelper_SetLoadAction),
    SCRIPTING_ICALL(RenderBufferHelper_GetStoreAction),
    SCRIPTING_ICALL(RenderBufferHelper_SetStoreAction),
};
// Each line joins a name table to its function table under a registration function. The
// RenderBufferHelper table goes into the same kGraphicsBindings group as the Graphics one.
SCRIPTING_BINDINGS_TABLE(kTextureBindings, RegisterRenderTextureBindings, kRenderTextureNames, kRenderTextureFunctions);
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterGraphicsRenderTargetBindings, kGraphicsRenderTargetNames, kGraphicsRenderTargetFunctions);
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterRenderBufferHelperBindings, kRenderBufferHelperNames, kRenderBufferHelperFunctions);
}
