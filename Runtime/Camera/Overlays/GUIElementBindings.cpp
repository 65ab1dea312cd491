// The internal calls of the managed GUIElement, GUITexture, GUILayer and RectOffset: hit tests,
// screen rectangles, the texture's appearance and borders, and the offsets of rectangle edges.
// Main thread only; value types travel by address.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Overlays/GUILayer.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Mono/Serialization/RectOffset.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// One byte per boolean across the managed boundary; HitTest below turns its bool into 1 or 0
// explicitly.
typedef uint8_t ManagedBool;

// The camera's pixel rectangle with zero origin; the screen's without a live camera.
Rectf CameraRectOf(ScriptingObjectPtr cameraObject)
{
    // Only the size is kept, because GetScreenRect works relative to the camera rectangle's
    // origin: a camera at (100, 50) sized 400 by 300 gives (0, 0, 400, 300).
    const Rectf rect = GetCameraOrScreenPixelRect(Scripting::NativeOf<Camera>(cameraObject));
    return Rectf(0, 0, rect.width, rect.height);
}

// The point is compared with the element's rectangle as it stands, so it has to be in pixels
// relative to the camera rectangle's origin; its z plays no part. Unlike GUILayer's hit test, this
// one looks at neither culling mask nor layer.
ManagedBool GUIElement_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition, ScriptingObjectPtr camera)
{
    SELF_BINDING(GUIElement, element, "INTERNAL_CALL_HitTest", 0);
    return element->HitTest(Vector2f(screenPosition->x, screenPosition->y), CameraRectOf(camera)) ? 1 : 0;
}

void GUIElement_INTERNAL_CALL_GetScreenRect(ScriptingObjectPtr self, ScriptingObjectPtr camera, Rectf* value)
{
    SELF_BINDING(GUIElement, element, "INTERNAL_CALL_GetScreenRect");
    *value = element->GetScreenRect(CameraRectOf(camera));
}

SELF_VALUE_GETTER(GUITexture, INTERNAL_get_color, GetColor)
SELF_VALUE_SETTER(GUITexture, INTERNAL_set_color, SetColor)
SELF_GETTER(GUITexture, get_texture, GetTexture)

void GUITexture_set_texture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    // A null result of the lookup is passed on to SetTexture; an element without a texture stays
    // in the registry, but RenderGUIElement draws nothing for it.
    SELF_BINDING(GUITexture, texture, "set_texture");
    texture->SetTexture(Scripting::NativeOf<Texture>(value));
}

// A new RectOffset that owns a copy of the borders; changing it leaves the element alone.
ScriptingObjectPtr GUITexture_get_border(ScriptingObjectPtr self)
{
    SELF_BINDING(GUITexture, texture, "get_border", nullptr);
    const GUIBorders& borders = texture->GetBorders();
    // The values are copied field by field into a new allocation rather than pointing the wrapper
    // at the element's borders. A script that edits the result has to assign it back through
    // set_border to change the element.
    RectOffset* record = TOLVA_NEW(RectOffset, kMemScriptingNativeRuntime)();
    record->left = borders.left;
    record->right = borders.right;
    record->top = borders.top;
    record->bottom = borders.bottom;
    ScriptingObjectPtr wrapper = scripting_object_new(GetCoreScriptingClasses().rectOffset);
    // The link is made before the wrapper is returned, since the RectOffset calls below find their
    // data through this pointer and raise when it is absent.
    Scripting::SetNativeRecordPointer(wrapper, record);
    return wrapper;
}

void GUITexture_set_border(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    SELF_BINDING(GUITexture, texture, "set_border");
    const RectOffset* record = static_cast<const RectOffset*>(Scripting::GetNativeRecordOrRaise(value));
    // Without a record the exception has already been raised and the borders stay as they were.
    // The braces fill GUIBorders by position, so left, right, top, bottom must keep the order of
    // its fields.
    if (record != nullptr)
        texture->SetBorders(GUIBorders{record->left, record->right, record->top, record->bottom});
}

SELF_VALUE_GETTER(GUITexture, INTERNAL_get_pixelInset, GetPixelInset)
SELF_VALUE_SETTER(GUITexture, INTERNAL_set_pixelInset, SetPixelInset)

ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    SELF_BINDING(GUILayer, layer, "INTERNAL_CALL_HitTest", nullptr);
    return Scripting::ScriptingWrapperFor(layer->HitTest(*screenPosition));
}

// The offsets of self; raises the NullReferenceException "GetRef" and answers null without them.
RectOffset* OffsetsOf(ScriptingObjectPtr self)
{
    return static_cast<RectOffset*>(Scripting::GetNativeRecordOrRaise(self));
}

// One getter and one setter per edge.
#define RECT_OFFSET_EDGE(edge)                                          \
    int RectOffset_get_##edge(ScriptingObjectPtr self)                  \
    {                                                                   \
        SCRIPTINGAPI_THREAD_CHECK("get_" #edge, 0);                     \
        const RectOffset* offsets = OffsetsOf(self);                    \
        return offsets != nullptr ? offsets->edge : 0;                  \
    }                                                                   \
    void RectOffset_set_##edge(ScriptingObjectPtr self, int value)      \
    {                                                                   \
        SCRIPTINGAPI_THREAD_CHECK("set_" #edge);                        \
        if (RectOffset* offsets = OffsetsOf(self))                      \
            offsets->edge = value;                                      \
    }

// The argument is pasted into the function names and also used as the field name, so left yields
// RectOffset_get_left and RectOffset_set_left working on offsets->left. The two RectOffset tables
// below list the generated functions, so an edge added here needs entries in both.
RECT_OFFSET_EDGE(left)
RECT_OFFSET_EDGE(right)
RECT_OFFSET_EDGE(top)
RECT_OFFSET_EDGE(bottom)

#undef RECT_OFFSET_EDGE

int RectOffset_get_horizontal(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_horizontal", 0);
    const RectOffset* offsets = OffsetsOf(self);
    return offsets != nullptr ? offsets->left + offsets->right : 0;
}

int RectOffset_get_vertical(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_vertical", 0);
    const RectOffset* offsets = OffsetsOf(self);
    return offsets != nullptr ? offsets->top + offsets->bottom : 0;
}

// The rectangle grown by the offsets (sign 1) or shrunk by them (sign -1); each field is worked
// in double precision from the float and rounded to float once.
Rectf OffsetRect(const RectOffset& offsets, const Rectf& rect, int sign)
{
    // The corner at x, y moves by left and top only, while the size changes by both edges of its
    // axis. With left 1, right 2, top 3, bottom 4, the rectangle (10, 20, 100, 50) becomes (9, 17,
    // 103, 57) for sign 1 and (11, 23, 97, 43) for sign -1. Nothing is clamped, so removing
    // offsets larger than the rectangle gives a negative size.
    return Rectf(float(double(rect.x) - sign * offsets.left), float(double(rect.y) - sign * offsets.top),
                 float(double(rect.width) + sign * offsets.left + sign * offsets.right),
                 float(double(rect.height) + sign * offsets.top + sign * offsets.bottom));
}

void RectOffset_INTERNAL_CALL_Add(ScriptingObjectPtr self, const Rectf* rect, Rectf* result)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Add");
    // The rectangle is computed in full before result is assigned, so rect and result may be the
    // same address. Without offsets result is left untouched.
    if (const RectOffset* offsets = OffsetsOf(self))
        *result = OffsetRect(*offsets, *rect, 1);
}

void RectOffset_INTERNAL_CALL_Remove(ScriptingObjectPtr self, const Rectf* rect, Rectf* result)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Remove");
    if (const RectOffset* offsets = OffsetsOf(self))
        *result = OffsetRect(*offsets, *rect, -1);
}

// Entry i here names entry i of kRectOffsetEdgeFunctions, so the two lists must be edited together
// and in the same order; only the names end with a null.
const char* const kRectOffsetEdgeNames[] = {
    "TolvaEngine.RectOffset::get_left",
    "TolvaEngine.RectOffset::set_left",
    "TolvaEngine.RectOffset::get_right",
    "TolvaEngine.RectOffset::set_right",
    "TolvaEngine.RectOffset::get_top",
    "TolvaEngine.RectOffset::set_top",
    "TolvaEngine.RectOffset::get_bottom",
    "TolvaEngine.RectOffset::set_bottom",
    "TolvaEngine.RectOffset::get_horizontal",
    "TolvaEngine.RectOffset::get_vertical",
    "TolvaEngine.RectOffset::INTERNAL_CALL_Add",
    "TolvaEngine.RectOffset::INTERNAL_CALL_Remove",
    nullptr};
const void* const kRectOffsetEdgeFunctions[] = {
    SCRIPTING_ICALL(RectOffset_get_left),
    SCRIPTING_ICALL(RectOffset_set_left),
    SCRIPTING_ICALL(RectOffset_get_right),
    SCRIPTING_ICALL(RectOffset_set_right),
    SCRIPTING_ICALL(RectOffset_get_top),
    SCRIPTING_ICALL(RectOffset_set_top),
    SCRIPTING_ICALL(RectOffset_get_bottom),
    SCRIPTING_ICALL(RectOffset_set_bottom),
    SCRIPTING_ICALL(RectOffset_get_horizontal),
    SCRIPTING_ICALL(RectOffset_get_vertical),
    SCRIPTING_ICALL(RectOffset_INTERNAL_CALL_Add),
    SCRIPTING_ICALL(RectOffset_INTERNAL_CALL_Remove),
};

// Paired by position with kGUIElementFunctions in the same way; swapping two entries in one list
// would bind a managed method to the wrong function.
const char* const kGUIElementNames[] = {
    "TolvaEngine.GUIElement::INTERNAL_CALL_HitTest",
    "TolvaEngine.GUIElement::INTERNAL_CALL_GetScreenRect",
    "TolvaEngine.GUITexture::INTERNAL_get_color",
    "TolvaEngine.GUITexture::INTERNAL_set_color",
    "TolvaEngine.GUITexture::get_texture",
    "TolvaEngine.GUITexture::set_texture",
    "TolvaEngine.GUITexture::get_border",
    "TolvaEngine.GUITexture::set_border",
    "TolvaEngine.GUITexture::INTERNAL_get_pixelInset",
    "TolvaEngine.GUITexture::INTERNAL_set_pixelInset",
    "TolvaEngine.GUILayer::INTERNAL_CALL_HitTest",
    nullptr};

const void* const kGUIElementFunctions[] = {
    SCRIPTING_ICALL(GUIElement_INTERNAL_CALL_HitTest),
    SCRIPTING_ICALL(GUIElement_INTERNAL_CALL_GetScreenRect),
    SCRIPTING_ICALL(GUITexture_INTERNAL_get_color),
    SCRIPTING_ICALL(GUITexture_INTERNAL_set_color),
    SCRIPTING_ICALL(GUITexture_get_texture),
    SCRIPTING_ICALL(GUITexture_set_texture),
    SCRIPTING_ICALL(GUITexture_get_border),
    SCRIPTING_ICALL(GUITexture_set_border),
    SCRIPTING_ICALL(GUITexture_INTERNAL_get_pixelInset),
    SCRIPTING_ICALL(GUITexture_INTERNAL_set_pixelInset),
    SCRIPTING_ICALL(GUILayer_INTERNAL_CALL_HitTest),
};
}
SCRIPTING_BINDINGS_TABLE(kGUIElementBindings, RegisterGUIElementBindings, kGUIElementNames, kGUIElementFunctions);
SCRIPTING_BINDINGS_TABLE(kGUIElementBindings, RegisterRectOffsetBindings, kRectOffsetEdgeNames, kRectOffsetEdgeFunctions);
