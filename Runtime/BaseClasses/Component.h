#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Serialize/TransferInstructionFlags.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstdint>

struct MessageIdentifier;
struct GarbageCollectorThreadState;

namespace Tolva
{
class GameObject;

// Why a game object's components are deactivated.
enum DeactivateOperation
{
    kNormalDeactivate = 0,                    // the object or a parent stopped being active
    kWillDestroySingleComponentDeactivate = 1,// this component alone is about to be destroyed
    kWillDestroyGameObjectDeactivate = 2,     // a game-object hierarchy is about to be destroyed
};

// The base of everything attached to a game object. The game object keeps the list; the
// component keeps the back reference, and the two are kept in step by the game object's list
// operations.
class Component : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(Component, EditorExtension, 2, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    GameObject&       GetGameObject()               { return *m_GameObject; }       // attached components only
    const GameObject& GetGameObject() const         { return *m_GameObject; }
    GameObject*       GetGameObjectPtr()            { return m_GameObject; }        // null when unattached
    const GameObject* GetGameObjectPtr() const      { return m_GameObject; }
    int  GetGameObjectInstanceID() const;           // 0 when unattached
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }   // the list is not touched
    bool IsActive() const;                          // attached and the game object is active in the hierarchy

    // To every component of the game object that handles the message, this one included;
    // nothing when unattached.
    void SendMessageAny(const MessageIdentifier& message, MessageData& data);
    void SendMessage(const MessageIdentifier& message);             // with empty data

    const char* GetName() const override;           // the game object's name, else the class name
    void SetName(const char* name) override;        // renames the game object; nothing when unattached
    // Re-lists a component whose game object does not list it (logged, appended last).
    void CheckConsistency() override;

    // The game object's message bits this component wants.
    virtual uint32_t CalculateSupportedMessages()   { return 0; }
    // The game object's new mask after a component was added or removed.
    virtual void SupportedMessagesDidChange(int)    {}
    // Once, before the component is destroyed.
    virtual void WillDestroyComponent()             {}
    // The game object stopped being active (or the component is about to go).
    virtual void Deactivate(DeactivateOperation)    {}
    // Reports the game object as reachable to the unused-asset collector; nothing when unattached.
    void MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const;

    static bool MightContainPPtr()                  { return true; }
    static bool AllowTransferOptimization()         { return false; }

    // "m_GameObject" after the base's fields, left out of in-memory copies.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if ((transfer.GetFlags() & kCopyTransfer) == 0)
            transfer.Transfer(m_GameObject, "m_GameObject", TransferMetaFlags(0x10041));
    }

protected:
    ~Component() override {}

private:
    ImmediatePtr<GameObject> m_GameObject;
};
}
