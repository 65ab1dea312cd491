// The internal calls of the managed GL: immediate-mode geometry, the device's matrices and the
// script-level matrix stack, viewport, clears, render-state switches and plug-in events. Main
// thread only; the device records each call for the render thread when rendering is threaded.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CommandBuffer/PluginFunctionCheck.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Drawing/MatrixStack.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/ScriptPassState.h"
#include "Runtime/Shaders/SharedPassContext.h"

namespace
{
// Each function here is called from managed code, checks the thread and then acts on the current
// graphics device, so almost nothing is kept in this code itself. Geometry goes through Begin,
// then colours, texture coordinates and vertices, then End. The matrix calls overwrite the
// device's world, view or projection directly, and PushMatrix and PopMatrix bracket such changes.
// Two parallel arrays at the end pair each managed name with its function for registration.
// Booleans cross the managed boundary mostly as the one-byte type declared here, tested against 0
// and returned as 0 or 1.
typedef uint8_t ManagedBool;

// Read straight through the address that managed code passes, so the order and size of the fields
// (three floats, 12 bytes) are part of the call's contract.
struct ScriptVector3
{
    float x, y, z;
};

// Also read by address: four floats, 16 bytes. The viewport call copies them into a Rectf field by
// field.
struct ScriptRect
{
    float x, y, width, height;
};

// GL.TRIANGLES, TRIANGLE_STRIP, QUADS and LINES as device primitives; false for any other mode.
bool PrimitiveOfMode(int mode, GfxPrimitiveType& primitive)
{
    // The case numbers are the values managed code sends, so they can't be renumbered here alone.
    switch (mode)
    {
    case 4: primitive = kPrimitiveTriangles; return true;
    case 5: primitive = kPrimitiveTriangleStrip; return true;
    case 7: primitive = kPrimitiveQuads; return true;
    case 1: primitive = kPrimitiveLines; return true;
    // The output stays unwritten on this path, so a caller may read it only after a true result.
    default: return false;
    }
}

// Opens a batch that GL_End closes. The vertex channels come from the script pass state as it
// stands at this call, so the pass has to be selected before Begin.
void GL_Begin(int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("Begin");
    GfxPrimitiveType primitive;
    // Mode 2, for example, matches no case: the exception is raised and no batch is opened on the
    // device.
    if (!PrimitiveOfMode(mode, primitive))
    {
        Scripting::RaiseTolvaException("Invalid mode for GL.Begin");
        return;
    }
    GetGfxDevice().ImmediateBegin(primitive, GetScriptPassState().channels);
}

// Closes the batch that GL_Begin opened, then takes a GPU time sample, as the clear below does
// after its own work.
void GL_End()
{
    SCRIPTINGAPI_THREAD_CHECK("End");
    GetGfxDevice().ImmediateEnd();
    gpu_time_sample();
}

// A vertex goes with the colour and texture coordinates set before it, so scripts set those first.
void GL_Vertex3(float x, float y, float z)
{
    SCRIPTINGAPI_THREAD_CHECK("Vertex3");
    GetGfxDevice().ImmediateVertex(x, y, z);
}

// The same vertex call as GL_Vertex3, with the position taken by address instead of as three
// floats.
void GL_INTERNAL_CALL_Vertex(const ScriptVector3* v)
{
    SCRIPTINGAPI_THREAD_CHECK("Vertex");
    GetGfxDevice().ImmediateVertex(v->x, v->y, v->z);
}

void GL_INTERNAL_CALL_Color(const ColorRGBAf* color)
{
    SCRIPTINGAPI_THREAD_CHECK("Color");
    GetGfxDevice().ImmediateColor(color->r, color->g, color->b, color->a);
}

// Sets the coordinate for all texture units at once; the MultiTexCoord calls address a single
// unit.
void GL_INTERNAL_CALL_TexCoord(const ScriptVector3* v)
{
    SCRIPTINGAPI_THREAD_CHECK("TexCoord");
    GetGfxDevice().ImmediateTexCoordAll(v->x, v->y, v->z);
}

// A two-component coordinate is sent as three with z = 0, so (0.5, 1) becomes (0.5, 1, 0).
void GL_TexCoord2(float x, float y)
{
    SCRIPTINGAPI_THREAD_CHECK("TexCoord2");
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

void GL_TexCoord3(float x, float y, float z)
{
    SCRIPTINGAPI_THREAD_CHECK("TexCoord3");
    GetGfxDevice().ImmediateTexCoordAll(x, y, z);
}

void GL_MultiTexCoord2(int unit, float x, float y)
{
    SCRIPTINGAPI_THREAD_CHECK("MultiTexCoord2");
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}

void GL_MultiTexCoord3(int unit, float x, float y, float z)
{
    SCRIPTINGAPI_THREAD_CHECK("MultiTexCoord3");
    GetGfxDevice().ImmediateTexCoord(unit, x, y, z);
}

void GL_INTERNAL_CALL_MultiTexCoord(int unit, const ScriptVector3* v)
{
    SCRIPTINGAPI_THREAD_CHECK("MultiTexCoord");
    GetGfxDevice().ImmediateTexCoord(unit, v->x, v->y, v->z);
}

// Replaces both projection and view, leaving the world matrix alone. The offset argument keeps its
// default, so a Direct3D 9 device still gets the half-pixel move.
void GL_LoadOrtho()
{
    SCRIPTINGAPI_THREAD_CHECK("LoadOrtho");
    LoadFullScreenOrthoMatrix(GetGfxDevice(), -1.0f, 100.0f);
}

// Maps the current camera's pixels and loads the identity view. Without a current camera the
// matrices stay as they were.
void GL_LoadPixelMatrix()
{
    SCRIPTINGAPI_THREAD_CHECK("LoadPixelMatrix");
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    Rectf rect = camera->GetCameraRect();
    // Only the camera's size matters: a camera at (320, 0) of 320 x 240 pixels gives x 0 .. 320
    // and y 0 .. 240, counted from its own corner.
    rect.x = 0.0f;
    rect.y = 0.0f;
    LoadPixelMatrix(GetGfxDevice(), rect, true);
}

void GL_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadPixelMatrix");
    // Edges become origin and size, and a negative size is meaningful. Left 0, right 640, bottom
    // 480, top 0 gives Rectf(0, 480, 640, -480), which puts y = 480 at the bottom and y = 0 at the
    // top.
    LoadPixelMatrix(GetGfxDevice(), Rectf(left, bottom, right - left, top - bottom), true);
}

// Sets the projection exactly as given: no half-pixel offset is added and the view is kept, unlike
// the pixel and ortho loaders above.
void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f* matrix)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadProjectionMatrix");
    GetGfxDevice().SetProjectionMatrix(*matrix);
}

// Resets the view only; world and projection keep their values.
void GL_LoadIdentity()
{
    SCRIPTINGAPI_THREAD_CHECK("LoadIdentity");
    GetGfxDevice().SetViewMatrix(Matrix4x4f::identity);
}

// Returns world and view combined, whereas the setter below writes the view alone. The value read
// back equals the value set only while the world matrix is the identity.
void GL_INTERNAL_get_modelview(Matrix4x4f* matrix)
{
    SCRIPTINGAPI_THREAD_CHECK("get_modelview");
    *matrix = GetGfxDevice().GetWorldViewMatrix();
}

void GL_INTERNAL_set_modelview(const Matrix4x4f* matrix)
{
    SCRIPTINGAPI_THREAD_CHECK("set_modelview");
    GetGfxDevice().SetViewMatrix(*matrix);
}

// Nothing is multiplied here: the world matrix is replaced, so a second call discards the first
// one's matrix.
void GL_INTERNAL_CALL_MultMatrix(const Matrix4x4f* matrix)
{
    SCRIPTINGAPI_THREAD_CHECK("MultMatrix");
    GetGfxDevice().SetWorldMatrix(*matrix);
}

// Saves the device's matrices on the script-level stack, so that a script can load others and
// return to these with PopMatrix.
void GL_PushMatrix()
{
    SCRIPTINGAPI_THREAD_CHECK("PushMatrix");
    PushDeviceMatrices();
}

// Puts back the matrices of the latest push; each pop is meant to match one push.
void GL_PopMatrix()
{
    SCRIPTINGAPI_THREAD_CHECK("PopMatrix");
    PopDeviceMatrices();
}

void GL_INTERNAL_CALL_Viewport(const ScriptRect* rect)
{
    SCRIPTINGAPI_THREAD_CHECK("Viewport");
    SetViewportFromRect(GetGfxDevice(), Rectf(rect->x, rect->y, rect->width, rect->height));
}

void GL_INTERNAL_CALL_Internal_Clear(ManagedBool clearDepth, ManagedBool clearColor, const ColorRGBAf* color, float depth)
{
    SCRIPTINGAPI_THREAD_CHECK("Clear");
    // Stencil is cleared whenever depth is, and has no switch of its own. Depth alone gives depth
    // and stencil; both switches at 0 give flags of 0.
    const uint32_t flags = (clearColor != 0 ? uint32_t(kGfxClearColor) : 0u) | (clearDepth != 0 ? uint32_t(kGfxClearDepth | kGfxClearStencil) : 0u);
    // The colour is dereferenced even when clearColor is 0, so the caller must pass a valid
    // address in every case.
    GraphicsHelper::Clear(flags, *color, depth, 0, GetDefaultPassContext());
    gpu_time_sample();
}

void GL_ClearWithSkybox(bool clearDepth, ScriptingObjectPtr camera)
{
    SCRIPTINGAPI_THREAD_CHECK("ClearWithSkybox");
    ClearWithSkybox(clearDepth, Scripting::NativeOf<Camera>(camera));
}

ManagedBool GL_get_wireframe()
{
    // The second argument is the value handed back if the thread check fails; calls that return
    // nothing omit it.
    SCRIPTINGAPI_THREAD_CHECK("get_wireframe", 0);
    return GetGfxDevice().GetWireframe() ? 1 : 0;
}

void GL_set_wireframe(ManagedBool wire)
{
    SCRIPTINGAPI_THREAD_CHECK("set_wireframe");
    GetGfxDevice().SetWireframe(wire != 0);
}

ManagedBool GL_get_sRGBWrite()
{
    SCRIPTINGAPI_THREAD_CHECK("get_sRGBWrite", 0);
    return GetGfxDevice().GetSRGBWrite() ? 1 : 0;
}

void GL_set_sRGBWrite(ManagedBool enable)
{
    SCRIPTINGAPI_THREAD_CHECK("set_sRGBWrite");
    GetGfxDevice().SetSRGBWrite(enable != 0);
}

// Reads the device's user backface mode, the same switch that the setter below writes.
ManagedBool GL_get_invertCulling()
{
    SCRIPTINGAPI_THREAD_CHECK("get_invertCulling", 0);
    return GetGfxDevice().GetUserBackfaceMode() ? 1 : 0;
}

// Registered twice in the tables below, as set_invertCulling and as SetRevertBackfacing, so a
// change here affects both managed names.
void GL_set_invertCulling(ManagedBool invert)
{
    SCRIPTINGAPI_THREAD_CHECK("set_invertCulling");
    GetGfxDevice().SetUserBackfaceMode(invert != 0);
}

// The three matrices survive the device's state reset.
void GL_InvalidateState()
{
    SCRIPTINGAPI_THREAD_CHECK("InvalidateState");
    // The push must come before the reset and the pop after it. The pair adds one stack level and
    // removes it again, so levels pushed by the script are untouched.
    PushDeviceMatrices();
    GetGfxDevice().InvalidateState();
    PopDeviceMatrices();
}

// Passes only the number; the variant below also names the function to call.
void GL_IssuePluginEvent(int eventID)
{
    SCRIPTINGAPI_THREAD_CHECK("IssuePluginEvent");
    GetGfxDevice().InsertCustomMarker(eventID);
}

// Only a function of a loaded native plug-in is called; any other address is logged and refused.
void GL_IssuePluginEventInternal(intptr_t callback, int eventID)
{
    SCRIPTINGAPI_THREAD_CHECK("IssuePluginEventInternal");
    void (*function)(int) = reinterpret_cast<void (*)(int)>(callback);
    // Checked before the device gets the pointer, because with threaded rendering the call happens
    // later on another thread, where the script could no longer be told.
    if (!IsNativePluginFunction(reinterpret_cast<void*>(function)))
    {
        // Logged rather than raised, so the calling script carries on after a refused event.
        ErrorString("GL.IssuePluginEvent: the callback is not a function of a loaded native plug-in; nothing is issued");
        return;
    }
    GetGfxDevice().InsertCustomMarkerCallback(function, eventID);
}

// Whether the device's clip space and texture coordinates are OpenGL's (depth -1 .. 1, rows from
// the bottom).
bool UsesOpenGLClipSpace(GfxDeviceRenderer renderer)
{
    // Any renderer not listed, such as Direct3D 9 or 11, counts as not OpenGL.
    return renderer == kGfxRendererOpenGL || renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x
           || renderer == kGfxRendererOpenGLCore;
}

// The projection as the real device takes it: unchanged on OpenGL; elsewhere depth maps to
// 0 .. 1 and, into a texture, the Y row is negated.
void GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, ManagedBool renderIntoTexture, Matrix4x4f* result)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetGPUProjectionMatrix");
    // The device call converts its argument in place; working on a copy leaves the caller's
    // projection unchanged.
    Matrix4x4f converted = *projection;
    // Asks the real device, since the conversion depends on the renderer that finally consumes the
    // matrix.
    GfxDevice& device = GetRealGfxDevice();
    const bool openGL = UsesOpenGLClipSpace(device.GetRenderer());
    // Direct3D 11 into a texture passes (false, true) and negates Y; to the screen it passes
    // (false, false). OpenGL passes (true, false) whatever renderIntoTexture says.
    device.CalculateDeviceProjectionMatrix(converted, openGL, !openGL && renderIntoTexture != 0);
    *result = converted;
}

// Position n here belongs to position n of kGLFunctions, so an entry has to be added, removed or
// moved in both. The names end with a null pointer; the functions have no such end mark.
const char* const kGLNames[] = {
    "TolvaEngine.GL::Vertex3",
    "TolvaEngine.GL::INTERNAL_CALL_Vertex",
    "TolvaEngine.GL::INTERNAL_CALL_Color",
    "TolvaEngine.GL::INTERNAL_CALL_TexCoord",
    "TolvaEngine.GL::TexCoord2",
    "TolvaEngine.GL::TexCoord3",
    "TolvaEngine.GL::MultiTexCoord2",
    "TolvaEngine.GL::MultiTexCoord3",
    "TolvaEngine.GL::INTERNAL_CALL_MultiTexCoord",
    "TolvaEngine.GL::Begin",
    "TolvaEngine.GL::End",
    "TolvaEngine.GL::LoadOrtho",
    "TolvaEngine.GL::LoadPixelMatrix",
    "TolvaEngine.GL::LoadPixelMatrixArgs",
    "TolvaEngine.GL::INTERNAL_CALL_LoadProjectionMatrix",
    "TolvaEngine.GL::LoadIdentity",
    "TolvaEngine.GL::INTERNAL_get_modelview",
    "TolvaEngine.GL::INTERNAL_set_modelview",
    "TolvaEngine.GL::INTERNAL_CALL_MultMatrix",
    "TolvaEngine.GL::PushMatrix",
    "TolvaEngine.GL::PopMatrix",
    "TolvaEngine.GL::INTERNAL_CALL_Viewport",
    "TolvaEngine.GL::INTERNAL_CALL_Internal_Clear",
    "TolvaEngine.GL::ClearWithSkybox",
    "TolvaEngine.GL::get_wireframe",
    "TolvaEngine.GL::set_wireframe",
    "TolvaEngine.GL::get_sRGBWrite",
    "TolvaEngine.GL::set_sRGBWrite",
    "TolvaEngine.GL::get_invertCulling",
    "TolvaEngine.GL::set_invertCulling",
    "TolvaEngine.GL::SetRevertBackfacing",
    "TolvaEngine.GL::InvalidateState",
    "TolvaEngine.GL::IssuePluginEvent",
    "TolvaEngine.GL::IssuePluginEventInternal",
    "TolvaEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix",
    nullptr,
};
// Nothing in these arrays ties a function to its name except its position, so a swapped pair would
// call the wrong function.
const void* const kGLFunctions[] = {
    SCRIPTING_ICALL(GL_Vertex3),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_Vertex),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_Color),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_TexCoord),
    SCRIPTING_ICALL(GL_TexCoord2),
    SCRIPTING_ICALL(GL_TexCoord3),
    SCRIPTING_ICALL(GL_MultiTexCoord2),
    SCRIPTING_ICALL(GL_MultiTexCoord3),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_MultiTexCoord),
    SCRIPTING_ICALL(GL_Begin),
    SCRIPTING_ICALL(GL_End),
    SCRIPTING_ICALL(GL_LoadOrtho),
    SCRIPTING_ICALL(GL_LoadPixelMatrix),
    SCRIPTING_ICALL(GL_LoadPixelMatrixArgs),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_LoadProjectionMatrix),
    SCRIPTING_ICALL(GL_LoadIdentity),
    SCRIPTING_ICALL(GL_INTERNAL_get_modelview),
    SCRIPTING_ICALL(GL_INTERNAL_set_modelview),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_MultMatrix),
    SCRIPTING_ICALL(GL_PushMatrix),
    SCRIPTING_ICALL(GL_PopMatrix),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_Viewport),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_Internal_Clear),
    SCRIPTING_ICALL(GL_ClearWithSkybox),
    SCRIPTING_ICALL(GL_get_wireframe),
    SCRIPTING_ICALL(GL_set_wireframe),
    SCRIPTING_ICALL(GL_get_sRGBWrite),
    SCRIPTING_ICALL(GL_set_sRGBWrite),
    SCRIPTING_ICALL(GL_get_invertCulling),
    SCRIPTING_ICALL(GL_set_invertCulling),
    SCRIPTING_ICALL(GL_set_invertCulling),
    SCRIPTING_ICALL(GL_InvalidateState),
    SCRIPTING_ICALL(GL_IssuePluginEvent),
    SCRIPTING_ICALL(GL_IssuePluginEventInternal),
    SCRIPTING_ICALL(GL_INTERNAL_CALL_GetGPUProjectionMatrix),
};
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterGLCameraBindings, kGLNames, kGLFunctions);
}
