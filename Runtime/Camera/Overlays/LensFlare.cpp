/*
 * Keeps the flare manager in step with two kinds of component. A lens flare takes a handle when it
 * is added, and from then on its setters, waking and transform changes all go through Refresh,
 * which sends the whole record again. A flare layer has no record and only adds or removes the
 * camera on its own game object. A negative handle means that there is no record, and Refresh then
 * does nothing.
 */
#include "Runtime/Camera/Overlays/LensFlare.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Overlays/Flare.h"
#include "Runtime/Camera/Overlays/FlareManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
// A mask, not a layer number: 6 has bits 1 and 2 set.
const uint32_t kDefaultIgnoreLayers = 6;

void AddLensFlareRegistration(void*)
{
    AddCoreClassRegistration(&LensFlare::RegisterClassCallbacks);
    AddCoreClassRegistration(&FlareLayer::RegisterClassCallbacks);
}

InitCleanupRegistration gLensFlareRegistration(AddLensFlareRegistration, nullptr);

// Null when the component has no game object or the object has no camera; the callers then do
// nothing.
Camera* CameraOf(const Tolva::Component& component)
{
    const Tolva::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}
}

LensFlare::LensFlare(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(1, 1, 1, 0), m_Brightness(1.0f), m_FadeSpeed(3.0f), m_IgnoreLayers(kDefaultIgnoreLayers),
      m_Directional(false), m_Handle(-1)
{
}

// The flare asset and the handle are left as they are, and the new values are not sent to the
// manager from here.
void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBAf(1, 1, 1, 0);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    m_IgnoreLayers = BitField(kDefaultIgnoreLayers);
    m_Directional = false;
}

Flare* LensFlare::GetFlare() const
{
    return m_Flare;
}

void LensFlare::Refresh()
{
    if (m_Handle < 0)
        return;
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    Vector3f position = Vector3f::zero;
    // For a directional flare this holds the world-space forward axis instead of a point; the flag
    // passed along tells the manager which one it gets. Without a transform it stays zero.
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    // The mask keeps the shift below 32, as a larger one is undefined in C++. Layer 4 gives 16.
    const uint32_t layerBit = 1u << ((gameObject != nullptr ? gameObject->GetLayer() : 0) & 31);
    GetFlareManager().UpdateFlare(m_Handle, m_Flare, position, m_Directional, m_Brightness, m_Color, m_FadeSpeed, layerBit,
                                  m_IgnoreLayers.m_Bits);
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = flare;
    Refresh();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    Refresh();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    Refresh();
}

void LensFlare::SetFadeSpeed(float speed)
{
    m_FadeSpeed = speed;
    Refresh();
}

void LensFlare::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0)
        Refresh();
}

void LensFlare::AddToManager()
{
    // The handle must be stored before Refresh, which returns early while it is negative.
    m_Handle = GetFlareManager().AddFlare();
    Refresh();
}

void LensFlare::RemoveFromManager()
{
    GetFlareManager().DeleteFlare(m_Handle);
    // From here on the setters only change the members, until the next AddToManager sends them
    // all.
    m_Handle = -1;
}

// Goes together with the handler registered in InitializeClass: this announces the message, the
// other says what to call for it.
uint32_t LensFlare::CalculateSupportedMessages()
{
    return kSupportsTransformChanged;
}

void LensFlare::OnTransformChanged(void* receiver, int, MessageData&)
{
    // The pointer arrives as a Component, so it has to be turned back into that type before the
    // step down to LensFlare; a direct cast could give a wrong address.
    static_cast<LensFlare*>(static_cast<Tolva::Component*>(receiver))->Refresh();
}

void LensFlare::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
}

void FlareLayer::AddToManager()
{
    if (Camera* camera = CameraOf(*this))
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    // The camera is looked up again rather than remembered, so this needs the component to be
    // still attached to its game object.
    if (Camera* camera = CameraOf(*this))
        GetFlareManager().RemoveCamera(*camera);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(LensFlare)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)
