// A camera's image filters and rendering events: the OnRenderImage scripts of its game object,
// gathered before each render, and the command buffers run at its events.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The filter's call of the script's OnRenderImage (source, destination); an exception is logged.
void CallRenderImage(Object* component, RenderTexture* source, RenderTexture* destination)
{
    // The cast holds because CollectImageFilters registers this callback only for components
    // derived from MonoBehaviour.
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    const ScriptingMethodMono method = behaviour->GetMethod(kRenderImageFilter);
    // Collection made the same checks, but the filter runs later, so the instance and method are
    // fetched and tested again.
    if (instance == nullptr || scripting_method_is_empty(method))
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = behaviour->GetInstanceID();
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(source));
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(destination));
    invocation.Invoke();
}

bool MethodHasAttribute(ScriptingMethodMono method, ScriptingClassPtr attribute)
{
    // An attribute class that was not found counts as an absent attribute, and the lookup is never
    // made with null.
    return attribute != nullptr && scripting_method_has_attribute(method, attribute);
}
}

void Camera::CollectImageFilters()
{
    ImageFilters& filters = *m_ImageFilters;
    // Emptied before the early returns, so an inactive object or missing scripting leaves no
    // filters over from an earlier render.
    filters.RemoveAll();
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || GetScriptingManagerPtr() == nullptr || !gameObject->IsActive())
        return;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    // Filters are added in component order, so the order of scripts on the object is the order of
    // the list.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Tolva::Component* component = gameObject->GetComponentPtrAtIndex(i);
        // The type test must come before the static_cast below, as a game object also holds
        // components that are not scripts.
        if (component == nullptr || !component->IsDerivedFrom(MonoBehaviour::GetClassIDStatic()))
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
        const ScriptingMethodMono method = behaviour->GetMethod(kRenderImageFilter);
        // A script that is disabled, has no managed instance or lacks OnRenderImage adds no
        // filter.
        if (!behaviour->GetEnabled() || behaviour->GetInstance() == nullptr || scripting_method_is_empty(method))
            continue;
        // Both flags come from attributes on the method itself, so a plain OnRenderImage gets
        // false for each.
        filters.Add(ImageFilter{behaviour, &CallRenderImage, MethodHasAttribute(method, core.imageEffectTransformsToLDR),
                                MethodHasAttribute(method, core.imageEffectOpaque)});
    }
}

void Camera::InvokeRenderEventCB(int event, ShaderPassContext& context)
{
    // The skybox and depth texture code raise their events through here, passing the context they
    // draw with so that buffers and draws share its properties and keywords.
    m_RenderingEvents->ExecuteCommandBuffers(event, context, kCameraEventMarkers, GetInstanceID());
}

// Answers with the camera's own depth textures first and the render loop's otherwise. Once
// CleanupDepthTextures has emptied the members, even the depth types go to the loop.
RenderTexture* Camera::GetBuiltinRenderTexture(int type) const
{
    // The depth textures the camera draws itself stand in for the loop's empty slots.
    if (type == kBuiltinDepth && m_DepthTexture != nullptr)
        return m_DepthTexture;
    if (type == kBuiltinDepthNormals && m_DepthNormalsTexture != nullptr)
        return m_DepthNormalsTexture;
    // Depth types also reach this line on the deferred paths, where UpdateDepthTextures draws no
    // texture of the camera's own.
    return m_RenderLoop->GetTemporaryTexture(type);
}
