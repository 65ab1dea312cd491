// The internal calls of the managed Canvas, CanvasGroup, CanvasRenderer and RectTransformUtility.
// Main thread only; instance calls on a destroyed or unbound object raise the null-reference
// exception and change nothing.

#include "Runtime/UI/UIBindings.h"

#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransformUtility.h"

namespace
{
// --- Canvas ---
SELF_GETTER(Canvas, get_renderMode, GetRenderMode)
SELF_SETTER(Canvas, set_renderMode, SetRenderMode)
SELF_GETTER(Canvas, get_isRootCanvas, IsRootCanvas)

ScriptingObjectPtr Canvas_get_worldCamera(ScriptingObjectPtr self)
{
    // SELF_BINDING resolves self into the local canvas; its last argument is what the call returns
    // when self has no live native object. Setters leave that argument out because they return
    // nothing.
    SELF_BINDING(Canvas, canvas, "get_worldCamera", nullptr);
    // The canvas holds its camera as an instance ID, so the object is looked up again on each
    // read. The type is checked before wrapping, and a script gets null when the ID leads to no
    // object or to something that is not a camera.
    Object* camera = Object::IDToPointer(canvas->GetCamera());
    return camera != nullptr && camera->IsDerivedFrom(Camera::GetClassIDStatic()) ? Scripting::ScriptingWrapperFor(camera) : nullptr;
}

// Stores the camera's instance ID rather than a pointer, which is the form get_worldCamera
// resolves. Assigning null from script stores 0, which clears the camera.
void Canvas_set_worldCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    SELF_BINDING(Canvas, canvas, "set_worldCamera");
    Camera* native = Scripting::NativeOf<Camera>(camera);
    canvas->SetCamera(native != nullptr ? native->GetInstanceID() : 0);
}

// The second macro argument has to match the name used in the UI_CALL entry below, INTERNAL_
// prefix included, because that entry pastes it after Canvas_ to find the function.
SELF_VALUE_GETTER(Canvas, INTERNAL_get_pixelRect, GetPixelRect)
SELF_GETTER(Canvas, get_scaleFactor, GetScaleFactor)
SELF_SETTER(Canvas, set_scaleFactor, SetScaleFactor)
SELF_GETTER(Canvas, get_referencePixelsPerUnit, GetReferencePixelsPerUnit)
SELF_SETTER(Canvas, set_referencePixelsPerUnit, SetReferencePixelsPerUnit)
SELF_GETTER(Canvas, get_overridePixelPerfect, GetOverridePixelPerfect)
SELF_SETTER(Canvas, set_overridePixelPerfect, SetOverridePixelPerfect)
SELF_GETTER(Canvas, get_pixelPerfect, GetPixelPerfect)
SELF_SETTER(Canvas, set_pixelPerfect, SetPixelPerfect)
SELF_GETTER(Canvas, get_planeDistance, GetPlaneDistance)
SELF_SETTER(Canvas, set_planeDistance, SetPlaneDistance)

int Canvas_get_renderOrder(ScriptingObjectPtr self)
{
    SELF_BINDING(Canvas, canvas, "get_renderOrder", 0);
    // The order is asked of the canvas manager, not read from the canvas, so it is 0 while no
    // manager exists.
    CanvasManager* manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(canvas) : 0;
}

SELF_GETTER(Canvas, get_overrideSorting, GetOverrideSorting)
SELF_SETTER(Canvas, set_overrideSorting, SetOverrideSorting)
SELF_GETTER(Canvas, get_sortingOrder, GetSortingOrder)
SELF_SETTER(Canvas, set_sortingOrder, SetSortingOrder)
SELF_GETTER(Canvas, get_targetDisplay, GetTargetDisplay)
SELF_SETTER(Canvas, set_targetDisplay, SetTargetDisplay)
SELF_GETTER(Canvas, get_sortingLayerID, GetSortingLayerID)
SELF_SETTER(Canvas, set_sortingLayerID, SetSortingLayerID)
SELF_GETTER(Canvas, get_cachedSortingLayerValue, GetCachedSortingLayerValue)

ScriptingStringPtr Canvas_get_sortingLayerName(ScriptingObjectPtr self)
{
    SELF_BINDING(Canvas, canvas, "get_sortingLayerName", nullptr);
    // Builds a new managed string on each call, so a script that compares layers every frame
    // allocates less by comparing get_sortingLayerID.
    return scripting_string_new(canvas->GetSortingLayerName().c_str());
}

void Canvas_set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The managed string is converted to a native one before the canvas sees it, so the canvas
    // never handles a scripting object.
    SELF_BINDING(Canvas, canvas, "set_sortingLayerName");
    canvas->SetSortingLayerName(scripting_cpp_string_for(name));
}

ScriptingObjectPtr Canvas_GetDefaultCanvasMaterial()
{
    // A static call has no self to resolve, so the thread check stands alone here; its second
    // argument, null, is the result when the check fails.
    SCRIPTINGAPI_THREAD_CHECK("GetDefaultCanvasMaterial", nullptr);
    return Scripting::ScriptingWrapperFor(GetDefaultCanvasMaterial());
}

ScriptingObjectPtr Canvas_GetDefaultCanvasTextMaterial()
{
    SCRIPTINGAPI_THREAD_CHECK("GetDefaultCanvasTextMaterial", nullptr);
    return Scripting::ScriptingWrapperFor(GetDefaultCanvasMaterial());
}

// --- CanvasGroup ---
SELF_GETTER(CanvasGroup, get_alpha, GetAlpha)
SELF_SETTER(CanvasGroup, set_alpha, SetAlpha)
SELF_GETTER(CanvasGroup, get_interactable, GetInteractable)
SELF_SETTER(CanvasGroup, set_interactable, SetInteractable)
SELF_GETTER(CanvasGroup, get_blocksRaycasts, GetBlocksRaycasts)
SELF_SETTER(CanvasGroup, set_blocksRaycasts, SetBlocksRaycasts)
SELF_GETTER(CanvasGroup, get_ignoreParentGroups, GetIgnoreParentGroups)
SELF_SETTER(CanvasGroup, set_ignoreParentGroups, SetIgnoreParentGroups)

// --- CanvasRenderer ---
SELF_VALUE_SETTER(CanvasRenderer, INTERNAL_CALL_SetColor, SetColor)
SELF_VALUE_GETTER(CanvasRenderer, INTERNAL_CALL_GetColor, GetColor)

float CanvasRenderer_GetAlpha(ScriptingObjectPtr self)
{
    // Alpha is not kept apart from the colour: this reads the fourth component of what GetColor
    // returns. A destroyed renderer gives 0 along with the exception.
    SELF_BINDING(CanvasRenderer, renderer, "GetAlpha", 0.0f);
    return renderer->GetColor().a;
}

void CanvasRenderer_SetAlpha(ScriptingObjectPtr self, float alpha)
{
    SELF_BINDING(CanvasRenderer, renderer, "SetAlpha");
    // SetColor takes a whole colour, so the current one is read first to keep red, green and blue.
    // With (1, 0.5, 0, 1) stored, an alpha of 0.25 writes back (1, 0.5, 0, 0.25). The value is not
    // clamped here.
    ColorRGBAf color = renderer->GetColor();
    color.a = alpha;
    renderer->SetColor(color);
}

// The parameters are unnamed because neither mask call looks at its renderer: the getter gives 0
// for any object and the setter stores nothing.
uint8_t CanvasRenderer_get_isMask(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isMask", 0);
    return 0;
}

void CanvasRenderer_set_isMask(ScriptingObjectPtr, uint8_t)
{
    SCRIPTINGAPI_THREAD_CHECK("set_isMask");
}

// The clip rectangle is passed as a value, hence the value form of the setter macro;
// DisableRectClipping takes no argument and so uses SELF_CALL.
SELF_VALUE_SETTER(CanvasRenderer, INTERNAL_CALL_EnableRectClipping, EnableRectClipping)
SELF_CALL(CanvasRenderer, DisableRectClipping, DisableRectClipping)
SELF_GETTER(CanvasRenderer, get_hasRectClipping, GetHasRectClipping)
SELF_GETTER(CanvasRenderer, get_hasPopInstruction, GetHasPopInstruction)
SELF_SETTER(CanvasRenderer, set_hasPopInstruction, SetHasPopInstruction)
SELF_GETTER(CanvasRenderer, get_materialCount, GetMaterialCount)
SELF_SETTER(CanvasRenderer, set_materialCount, SetMaterialCount)
SELF_GETTER(CanvasRenderer, get_popMaterialCount, GetPopMaterialCount)
SELF_SETTER(CanvasRenderer, set_popMaterialCount, SetPopMaterialCount)

void CanvasRenderer_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index)
{
    SELF_BINDING(CanvasRenderer, renderer, "SetMaterial");
    // The index is handed on exactly as the script gave it. This layer makes no range check
    // against the material count, so the renderer's own handling decides what an index outside it
    // does.
    renderer->SetMaterial(Scripting::NativeOf<Tolva::Material>(material), index);
}

ScriptingObjectPtr CanvasRenderer_GetMaterial(ScriptingObjectPtr self, int index)
{
    SELF_BINDING(CanvasRenderer, renderer, "GetMaterial", nullptr);
    // Wraps whatever the renderer holds at that index, so the script receives a managed object and
    // not the native pointer.
    return Scripting::ScriptingWrapperFor(renderer->GetMaterial(index));
}

void CanvasRenderer_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int index)
{
    SELF_BINDING(CanvasRenderer, renderer, "SetPopMaterial");
    // Pop materials have a list and a count of their own, set through set_popMaterialCount; an
    // index here is unrelated to one given to SetMaterial.
    renderer->SetPopMaterial(Scripting::NativeOf<Tolva::Material>(material), index);
}

ScriptingObjectPtr CanvasRenderer_GetPopMaterial(ScriptingObjectPtr self, int index)
{
    SELF_BINDING(CanvasRenderer, renderer, "GetPopMaterial", nullptr);
    return Scripting::ScriptingWrapperFor(renderer->GetPopMaterial(index));
}

void CanvasRenderer_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    SELF_BINDING(CanvasRenderer, renderer, "SetTexture");
    // NativeOf is asked for the base Texture type, so the renderer is handed a Texture pointer
    // whatever kind of texture the script passed.
    renderer->SetTexture(Scripting::NativeOf<Texture>(texture));
}

void CanvasRenderer_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SELF_BINDING(CanvasRenderer, renderer, "SetMesh");
    // The renderer is given the native mesh itself; no geometry is read or copied in this call.
    renderer->SetMesh(Scripting::NativeOf<Mesh>(mesh));
}

SELF_CALL(CanvasRenderer, Clear, Clear)
SELF_GETTER(CanvasRenderer, get_relativeDepth, GetRelativeDepth)
SELF_GETTER(CanvasRenderer, get_cull, GetCull)
SELF_SETTER(CanvasRenderer, set_cull, SetCull)
SELF_GETTER(CanvasRenderer, get_absoluteDepth, GetAbsoluteDepth)
SELF_GETTER(CanvasRenderer, get_hasMoved, GetHasMoved)

// --- RectTransformUtility ---
uint8_t RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect, const Vector2f* point,
                                                                        ScriptingObjectPtr camera)
{
    // Both objects are plain arguments rather than a self, so a null one raises no exception here:
    // a null rectangle gives 0, and a null camera selects the screen overlay test. The bool is
    // returned as a single byte, 1 or 0.
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_RectangleContainsScreenPoint", 0);
    return RectangleContainsScreenPoint(*point, Scripting::NativeOf<RectTransform>(rect), Scripting::NativeOf<Camera>(camera)) ? 1 : 0;
}

// The snapped point comes back through result instead of as a return value. A null element is
// legal and writes the point back unchanged, so result can be used without a test once the call
// has run on the main thread.
void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas,
                                                         Vector2f* result)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_PixelAdjustPoint");
    *result = PixelAdjustPoint(*point, Scripting::NativeOf<Transform>(element), Scripting::NativeOf<Canvas>(canvas));
}

// Works like the point call, but a null element writes a rectangle of four zeros, which a script
// cannot tell from an element that really is empty at the origin.
void RectTransformUtility_INTERNAL_CALL_PixelAdjustRect(ScriptingObjectPtr element, ScriptingObjectPtr canvas, Rectf* result)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_PixelAdjustRect");
    *result = PixelAdjustRect(Scripting::NativeOf<RectTransform>(element), Scripting::NativeOf<Canvas>(canvas));
}

// Makes the script-side name and the native symbol from the same two words, so they cannot drift
// apart. UI_CALL(Canvas, get_scaleFactor) gives the name "TolvaEngine.Canvas::get_scaleFactor" and
// the function Canvas_get_scaleFactor.
#define UI_CALL(Class, name) {"TolvaEngine." #Class "::" #name, SCRIPTING_ICALL(Class##_##name)}

// The functions above have internal linkage, so this table is the way the runtime reaches them: a
// new binding also needs an entry here. Both registration loops stop at the first null name, so
// the terminator must stay last and entries go above it.
const UIInternalCall kUIInternalCalls[] = {
    UI_CALL(CanvasGroup, get_alpha),
    UI_CALL(CanvasGroup, set_alpha),
    UI_CALL(CanvasGroup, get_interactable),
    UI_CALL(CanvasGroup, set_interactable),
    UI_CALL(CanvasGroup, get_blocksRaycasts),
    UI_CALL(CanvasGroup, set_blocksRaycasts),
    UI_CALL(CanvasGroup, get_ignoreParentGroups),
    UI_CALL(CanvasGroup, set_ignoreParentGroups),

    UI_CALL(CanvasRenderer, INTERNAL_CALL_SetColor),
    UI_CALL(CanvasRenderer, INTERNAL_CALL_GetColor),
    UI_CALL(CanvasRenderer, GetAlpha),
    UI_CALL(CanvasRenderer, SetAlpha),
    UI_CALL(CanvasRenderer, get_isMask),
    UI_CALL(CanvasRenderer, set_isMask),
    UI_CALL(CanvasRenderer, INTERNAL_CALL_EnableRectClipping),
    UI_CALL(CanvasRenderer, DisableRectClipping),
    UI_CALL(CanvasRenderer, get_hasRectClipping),
    UI_CALL(CanvasRenderer, get_hasPopInstruction),
    UI_CALL(CanvasRenderer, set_hasPopInstruction),
    UI_CALL(CanvasRenderer, get_materialCount),
    UI_CALL(CanvasRenderer, set_materialCount),
    UI_CALL(CanvasRenderer, SetMaterial),
    UI_CALL(CanvasRenderer, GetMaterial),
    UI_CALL(CanvasRenderer, get_popMaterialCount),
    UI_CALL(CanvasRenderer, set_popMaterialCount),
    UI_CALL(CanvasRenderer, SetPopMaterial),
    UI_CALL(CanvasRenderer, GetPopMaterial),
    UI_CALL(CanvasRenderer, SetTexture),
    UI_CALL(CanvasRenderer, SetMesh),
    UI_CALL(CanvasRenderer, Clear),
    UI_CALL(CanvasRenderer, get_relativeDepth),
    UI_CALL(CanvasRenderer, get_cull),
    UI_CALL(CanvasRenderer, set_cull),
    UI_CALL(CanvasRenderer, get_absoluteDepth),
    UI_CALL(CanvasRenderer, get_hasMoved),

    UI_CALL(Canvas, get_renderMode),
    UI_CALL(Canvas, set_renderMode),
    UI_CALL(Canvas, get_isRootCanvas),
    UI_CALL(Canvas, get_worldCamera),
    UI_CALL(Canvas, set_worldCamera),
    UI_CALL(Canvas, INTERNAL_get_pixelRect),
    UI_CALL(Canvas, get_scaleFactor),
    UI_CALL(Canvas, set_scaleFactor),
    UI_CALL(Canvas, get_referencePixelsPerUnit),
    UI_CALL(Canvas, set_referencePixelsPerUnit),
    UI_CALL(Canvas, get_overridePixelPerfect),
    UI_CALL(Canvas, set_overridePixelPerfect),
    UI_CALL(Canvas, get_pixelPerfect),
    UI_CALL(Canvas, set_pixelPerfect),
    UI_CALL(Canvas, get_planeDistance),
    UI_CALL(Canvas, set_planeDistance),
    UI_CALL(Canvas, get_renderOrder),
    UI_CALL(Canvas, get_overrideSorting),
    UI_CALL(Canvas, set_overrideSorting),
    UI_CALL(Canvas, get_sortingOrder),
    UI_CALL(Canvas, set_sortingOrder),
    UI_CALL(Canvas, get_targetDisplay),
    UI_CALL(Canvas, set_targetDisplay),
    UI_CALL(Canvas, get_sortingLayerID),
    UI_CALL(Canvas, set_sortingLayerID),
    UI_CALL(Canvas, get_cachedSortingLayerValue),
    UI_CALL(Canvas, get_sortingLayerName),
    UI_CALL(Canvas, set_sortingLayerName),
    UI_CALL(Canvas, GetDefaultCanvasMaterial),
    UI_CALL(Canvas, GetDefaultCanvasTextMaterial),

    UI_CALL(RectTransformUtility, INTERNAL_CALL_RectangleContainsScreenPoint),
    UI_CALL(RectTransformUtility, INTERNAL_CALL_PixelAdjustPoint),
    UI_CALL(RectTransformUtility, INTERNAL_CALL_PixelAdjustRect),
    {nullptr, nullptr},
};

// The calls join the runtime's declared calls at start-up too, so that a runtime started before
// the module loads has them.
struct UIInternalCallsDeclaration
{
    // Runs during static initialisation, before main, so it may use only what is ready by then.
    // The table qualifies because it is defined earlier in this same source file.
    UIInternalCallsDeclaration()
    {
        // The registrar's constructor does the declaring; the object itself ends with each pass of
        // the loop. The names are string literals and stay valid for the whole run.
        for (const UIInternalCall* call = kUIInternalCalls; call->name != nullptr; ++call)
            ScriptingInternalCallRegistrar declared(call->name, call->function);
    }
};

// Exists for the effect of its constructor. It has to stay below kUIInternalCalls, since objects
// of one source file are initialised in the order of their definitions.
const UIInternalCallsDeclaration gUIInternalCallsDeclaration;
}

// Returns the static table itself, so the caller must not free it and finds its end by the null
// name, as no count is given.
const UIInternalCall* GetUIInternalCalls()
{
    return kUIInternalCalls;
}

// Adds the calls directly to the scripting runtime, whereas the start-up object above only
// declares them. Both walk the same table, so the two routes offer the same set of calls.
void RegisterUIInternalCalls()
{
    for (const UIInternalCall* call = kUIInternalCalls; call->name != nullptr; ++call)
        scripting_add_internal_call(call->name, call->function);
}
