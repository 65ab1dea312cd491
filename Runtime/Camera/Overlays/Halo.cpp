/*
 * Mirrors a halo component's state into one record of the halo manager. AddToManager obtains the
 * handle, and Refresh then copies position, colour, size and layer into the record. The setters,
 * loading and the transform message all go through Refresh, which does nothing while the handle is
 * 0.
 */
#include "Runtime/Camera/Overlays/Halo.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Overlays/HaloManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddHaloRegistration(void*)
{
    AddCoreClassRegistration(&Halo::RegisterClassCallbacks);
    AddCoreClassRegistration(&HaloLayer::RegisterClassCallbacks);
}

InitCleanupRegistration gHaloRegistration(AddHaloRegistration, nullptr);
}

Halo::Halo(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Color(0, 0, 0, 0), m_Size(0.0f), m_Handle(0) {}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::Refresh()
{
    if (m_Handle == 0)
        return;
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
    // The culling mask form of the layer: layer 5 gives 32. Masking with 31 keeps the shift within
    // the 32 bits.
    const uint32_t layerBit = 1u << ((gameObject != nullptr ? gameObject->GetLayer() : 0) & 31);
    GetHaloManager().UpdateHalo(m_Handle, position, m_Color, m_Size, layerBit);
}

void Halo::SetColor(const ColorRGBA32& color)
{
    m_Color = color;
    Refresh();
}

void Halo::SetSize(float size)
{
    m_Size = size;
    Refresh();
}

void Halo::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0)
        Refresh();
    // The result is dropped; the call is there to create and cache the material before the first
    // draw.
    GetHaloManager().GetHaloMaterial();
}

void Halo::AddToManager()
{
    m_Handle = GetHaloManager().AddHalo();
    Refresh();
}

void Halo::RemoveFromManager()
{
    GetHaloManager().DeleteHalo(m_Handle);
    // Zero turns later refreshes into no-ops, which matters because the manager can give the old
    // number to another halo.
    m_Handle = 0;
}

uint32_t Halo::CalculateSupportedMessages()
{
    return kSupportsTransformChanged;
}

void Halo::OnTransformChanged(void* receiver, int, MessageData&)
{
    // The receiver arrives as a Component pointer, so it is cast back to that type before going
    // down to Halo.
    static_cast<Halo*>(static_cast<Tolva::Component*>(receiver))->Refresh();
}

void Halo::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Halo)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(HaloLayer)
