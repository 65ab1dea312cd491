/*
 * Draws the registered GUI elements for one camera and finds the front-most one under a screen
 * point. Both walk the registry's ascending IDs, resolve each to a live object and filter by layer
 * bit against the camera's culling mask. Only RenderGUILayer applies queued membership changes, so
 * HitTest sees the set as of the last draw by some camera.
 */
#include "Runtime/Camera/Overlays/GUILayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Overlays/GUIElement.h"
#include "Runtime/Camera/Overlays/GUIElementRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <vector>

namespace
{
const ProfilerInformation gGUILayerMarker("Camera.GUILayer", kProfilerRender);
// Layer 2 has the bit value 4; HitTest clears it from the culling mask, while drawing uses the
// mask unchanged.
const uint32_t kIgnoreRaycastLayerBit = 1u << 2;

void AddGUILayerRegistration(void*)
{
    AddCoreClassRegistration(&GUILayer::RegisterClassCallbacks);
}

InitCleanupRegistration gGUILayerRegistration(AddGUILayerRegistration, nullptr);

GUIElement* ResolveElement(int instanceID)
{
    // The registry holds IDs, not pointers, so one may no longer lead to an object; such IDs and
    // objects of another class give null and are skipped by both callers.
    Object* object = PPtr<Object>(instanceID);
    return object != nullptr && object->IsDerivedFrom(GUIElement::GetClassIDStatic()) ? static_cast<GUIElement*>(object) : nullptr;
}

float LocalZ(const GUIElement& element)
{
    const Tolva::GameObject* gameObject = element.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

uint32_t LayerBit(const GUIElement& element)
{
    const Tolva::GameObject* gameObject = element.GetGameObjectPtr();
    // The mask keeps the shift within 0 to 31, which a 32-bit value needs; an element without a
    // game object counts as layer 0.
    return 1u << ((gameObject != nullptr ? gameObject->GetLayer() : 0) & 31);
}

Rectf ZeroOriginRect(const Camera& camera)
{
    const Rectf rect = camera.GetCameraRect();
    return Rectf(0.0f, 0.0f, rect.width, rect.height);
}
}

void RenderGUILayer(Camera& camera)
{
    ProfilerAutoSample sample(&gGUILayerMarker, camera.GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Camera.GUILayer");
    GUIElementRegistry& registry = GetGUIElementRegistry();
    registry.ApplyPendingChanges();
    if (!registry.GetElements().empty())
    {
        std::vector<std::pair<float, GUIElement*>> elements;
        for (int id : registry.GetElements())
            if (GUIElement* element = ResolveElement(id))
                elements.emplace_back(LocalZ(*element), element);
        // The list arrives in ascending ID order and the stable sort keeps it for equal z, so the
        // drawing order of such elements does not vary between frames.
        std::stable_sort(elements.begin(), elements.end(),
                         [](const std::pair<float, GUIElement*>& a, const std::pair<float, GUIElement*>& b) { return a.first < b.first; });
        const uint32_t mask = camera.GetCullingMask();
        const Rectf cameraRect = ZeroOriginRect(camera);
        // The device's sRGB setting is put back after the loop so that the change stays within
        // this pass.
        const bool sRGBWrite = device.GetSRGBWrite();
        device.SetSRGBWrite(false);
        for (const std::pair<float, GUIElement*>& entry : elements)
            if ((LayerBit(*entry.second) & mask) != 0)
                entry.second->RenderGUIElement(cameraRect);
        device.SetSRGBWrite(sRGBWrite);
    }
    device.EndProfileEvent();
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPoint)
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, camera->GetNear()));
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    const ScreenManager& screen = GetScreenManager();
    const Vector2f pixel(viewport.x * float(screen.GetWidth()), viewport.y * float(screen.GetHeight()));
    const Rectf cameraRect = ZeroOriginRect(*camera);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (int id : GetGUIElementRegistry().GetElements())
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || (LayerBit(*element) & mask) == 0 || !element->HitTest(pixel, cameraRect))
            continue;
        const float z = LocalZ(*element);
        // Strictly greater, so on equal z the first one found, with the smaller ID, stays. Testing
        // best for null first lets an element with negative z be chosen despite the initial bestZ
        // of 0.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(GUILayer)
