// The internal calls of the managed GUIElement, GUITexture and GUILayer: hit tests, screen
// rectangles and the texture's appearance. Main thread only; value types travel by address.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// These functions let managed code query and change GUI elements, textures and layers. Each one
// starts with a shared macro that checks the thread and turns the managed object into its native
// one, leaving early if there is none. Hit tests and screen rectangles are worked out against a
// camera's pixel size, or the screen's when no camera is given. Two parallel arrays then pair
// managed names with functions for registration.
typedef uint8_t ManagedBool;

// Expects a parameter called self and declares the native pointer under the given name. The
// optional last argument is the value returned on failure; void functions omit it. It expands to
// several statements, so it must stand at the top of a function body, never under an unbraced if.
#define GUI_BINDING(type, variable, name, ...)                        \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                   \
    type* variable = Scripting::SelfOf<type>(self);                   \
    if (variable == nullptr)                                          \
        return __VA_ARGS__

// The camera's pixel rectangle with zero origin; the screen's without a camera.
Rectf CameraRectOf(ScriptingObjectPtr cameraObject)
{
    const Rectf rect = GetCameraOrScreenPixelRect(Scripting::SelfOf<Camera>(cameraObject));
    // The origin is dropped: a camera at (320, 0) of 320 x 240 pixels gives (0, 0, 320, 240).
    return Rectf(0, 0, rect.width, rect.height);
}

// Only x and y of the position take part in the test; z is ignored.
ManagedBool GUIElement_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition, ScriptingObjectPtr camera)
{
    GUI_BINDING(GUIElement, element, "INTERNAL_CALL_HitTest", 0);
    return element->HitTest(Vector2f(screenPosition->x, screenPosition->y), CameraRectOf(camera)) ? 1 : 0;
}

// The result goes out through value, which stays unwritten when the macro leaves early; the other
// getters with an out address do the same.
void GUIElement_INTERNAL_CALL_GetScreenRect(ScriptingObjectPtr self, ScriptingObjectPtr camera, Rectf* value)
{
    GUI_BINDING(GUIElement, element, "INTERNAL_CALL_GetScreenRect");
    *value = element->GetScreenRect(CameraRectOf(camera));
}

void GUITexture_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf* value)
{
    GUI_BINDING(GUITexture, texture, "INTERNAL_get_color");
    *value = texture->GetColor();
}

void GUITexture_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    GUI_BINDING(GUITexture, texture, "INTERNAL_set_color");
    texture->SetColor(*value);
}

// Returns the managed wrapper of the native texture, or null when self has no native object.
ScriptingObjectPtr GUITexture_get_texture(ScriptingObjectPtr self)
{
    GUI_BINDING(GUITexture, texture, "get_texture", nullptr);
    return Scripting::ScriptingWrapperFor(texture->GetTexture());
}

void GUITexture_set_texture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    GUI_BINDING(GUITexture, texture, "set_texture");
    // Resolved as the base Texture type, so the property isn't limited to one kind of texture.
    texture->SetTexture(Scripting::SelfOf<Texture>(value));
}

void GUITexture_INTERNAL_get_pixelInset(ScriptingObjectPtr self, Rectf* value)
{
    GUI_BINDING(GUITexture, texture, "INTERNAL_get_pixelInset");
    *value = texture->GetPixelInset();
}

void GUITexture_INTERNAL_set_pixelInset(ScriptingObjectPtr self, const Rectf* value)
{
    GUI_BINDING(GUITexture, texture, "INTERNAL_set_pixelInset");
    texture->SetPixelInset(*value);
}

// Takes the whole position, z included, and returns the wrapper of what the layer's own hit test
// finds.
ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    GUI_BINDING(GUILayer, layer, "INTERNAL_CALL_HitTest", nullptr);
    return Scripting::ScriptingWrapperFor(layer->HitTest(*screenPosition));
}

// Order must match kGUIElementFunctions entry by entry; the closing null has no counterpart there.
const char* const kGUIElementNames[] = {
    "TolvaEngine.GUIElement::INTERNAL_CALL_HitTest",
    "TolvaEngine.GUIElement::INTERNAL_CALL_GetScreenRect",
    "TolvaEngine.GUITexture::INTERNAL_get_color",
    "TolvaEngine.GUITexture::INTERNAL_set_color",
    "TolvaEngine.GUITexture::get_texture",
    "TolvaEngine.GUITexture::set_texture",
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
    SCRIPTING_ICALL(GUITexture_INTERNAL_get_pixelInset),
    SCRIPTING_ICALL(GUITexture_INTERNAL_set_pixelInset),
    SCRIPTING_ICALL(GUILayer_INTERNAL_CALL_HitTest),
};
}
SCRIPTING_BINDINGS_TABLE(kGUIElementBindings, RegisterGUIElementBindings, kGUIElementNames, kGUIElementFunctions);
