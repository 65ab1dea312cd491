// The internal calls of the managed GUIElement, GUITexture and GUILayer: hit tests, screen
// rectangles and the texture's appearance. Main thread only; value types travel by address.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Overlays/GUILayer.h"
#include "Runtime/Camera/Overlays/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
typedef uint8_t ManagedBool;

// The camera's pixel rectangle with zero origin; the screen's without a camera.
Rectf CameraRectOf(ScriptingObjectPtr cameraObject)
{
    const Rectf rect = GetCameraOrScreenPixelRect(Scripting::SelfOf<Camera>(cameraObject));
    return Rectf(0, 0, rect.width, rect.height);
}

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
    SELF_BINDING(GUITexture, texture, "set_texture");
    texture->SetTexture(Scripting::SelfOf<Texture>(value));
}

SELF_VALUE_GETTER(GUITexture, INTERNAL_get_pixelInset, GetPixelInset)
SELF_VALUE_SETTER(GUITexture, INTERNAL_set_pixelInset, SetPixelInset)

ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    SELF_BINDING(GUILayer, layer, "INTERNAL_CALL_HitTest", nullptr);
    return Scripting::ScriptingWrapperFor(layer->HitTest(*screenPosition));
}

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
