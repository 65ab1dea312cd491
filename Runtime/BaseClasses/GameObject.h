#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObjectName.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Transform;
class AwakeFromLoadQueue;
struct GarbageCollectorThreadState;

namespace Tolva
{
class ActivationAwakeQueue;

// One entry of a game object's component list: a copy of the component's class ID (the class
// tests read it instead of asking the component) and the component. Stored as a "pair".
struct ComponentPair
{
    int32_t first;
    ImmediatePtr<Component> second;

    static const char* GetTypeString()      { return "pair"; }
    static bool MightContainPPtr()          { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The two lists of active game objects: tagged ones, then untagged ones, each in the order
// they became active.
struct ActiveGameObjectLists
{
    List<ListNode<GameObject>> tagged;
    List<ListNode<GameObject>> untagged;
};

// The scene object: a named, layered, tagged, ordered list of components with the transform
// first. Its own active flag and its parents' decide whether it is active in the hierarchy.
class GameObject : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(GameObject, EditorExtension, 1, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    typedef dynamic_array<ComponentPair> Container;

    GameObject(MemLabelId label, ObjectCreationMode mode);

    // Component list; indices are not checked.
    int         GetComponentCount() const               { return static_cast<int>(m_Component.size()); }
    Component&  GetComponentAtIndex(int i) const        { return *m_Component[static_cast<size_t>(i)].second; }
    Component*  GetComponentPtrAtIndex(int i) const     { return m_Component[static_cast<size_t>(i)].second; }
    int         GetComponentClassIDAtIndex(int i) const { return m_Component[static_cast<size_t>(i)].first; }
    Container&  GetComponentContainerInternal()         { return m_Component; } // a writer calls ComponentListChanged after
    void        ComponentListChanged();                 // works out again which messages the components' classes handle
    int         GetComponentIndex(const Component* component) const;         // -1 when absent
    Component*  QueryComponentImplementation(int classID) const;             // first of the class or derived
    Component*  QueryComponentExactTypeImplementation(int classID) const;    // first of exactly the class
    Transform*  QueryComponentTransform() const;                             // first Transform or RectTransform
    template<class T>
    T*          QueryComponent() const                  { return static_cast<T*>(QueryComponentImplementation(T::GetClassIDStatic())); }
    int         CountDerivedComponents(int classID) const;
    Component*  FindConflictingComponentPtr(int classID) const;  // first component a conflict rule of classID names
    bool        HasConflictingComponents(int classID) const     { return FindConflictingComponentPtr(classID) != nullptr; }

    // Raw list changes, without the adding and removing rules.
    void        AddComponentInternal(Component* component);      // appends, hide flags, awake, message mask
    static void AddComponentInternal(GameObject& gameObject, Component& component); // appends and links only
    void        RemoveComponentAtIndex(int index);                // kDidRemoveComponent to the rest, message mask
    static void RemoveComponentFromGameObjectInternal(Component& component); // unlinks only
    void        SwapComponents(int a, int b);                     // enabled behaviours re-enter their managers
    void        SetComponentAtIndexInternal(PPtr<Component> component, int index);

    // Properties.
    int         GetLayer() const                        { return static_cast<int>(m_Layer); }
    void        SetLayer(int layer);                    // 0..31, else logged and unchanged
    uint32_t    GetLayerMask() const                    { return 1u << (m_Layer & 31u); }
    uint32_t    GetTag() const                          { return m_Tag; }
    void        SetTag(uint32_t tag);                   // low 16 bits; moves the active node
    const char* GetName() const override                { return m_Name.c_str(); }
    void        SetName(const char* name) override;
    void        SetHideFlags(int flags) override;       // also every component's
    bool        IsSelfActive() const                    { return m_IsActive; }
    void        SetActiveBitInternal(bool active)       { m_IsActive = active; }
    void        ActivateInternal()                      { m_IsActive = true; }
    bool        IsDestroying() const                    { return m_IsDestroying; }
    bool        IsActivating() const                    { return m_IsActivating; }
    void        CopyProperties(GameObject& target) const; // layer, tag, own flag, name; target's cache reset

    // Messages.
    // A message no class handles returns here, without reading the component list.
    void        SendMessageAny(const MessageIdentifier& message, MessageData& data)
    {
        if (s_MessageHandler->HasAnyReceiver(message.messageID) && MightHandleMessage(message.messageID))
            SendMessageToComponents(message, data);
    }
    bool        WillHandleMessage(const MessageIdentifier& message);
    uint32_t    GetSupportedMessages() const            { return m_SupportedMessages; }
    void        SetSupportedMessagesDirty();            // recomputes; tells the components when it changed
    void        GetSupportedMessagesRecalculate()        // inline: the recount of every added component
    {
        m_SupportedMessages = 0;
        for (const ComponentPair& entry : m_Component)
        {
            if (entry.second != nullptr)
                m_SupportedMessages |= entry.second->CalculateSupportedMessages();
        }
    }
    void        InvalidateSupportedMessages()           { m_SupportedMessages = 0; }

    // Message handler set-up, in this order at start-up: identifiers, the classes' handler
    // registrations (from their InitializeClass), then InitializeMessageHandlers once.
    static MessageHandler& GetMessageHandler()          { return *s_MessageHandler; }
    static bool HasMessageHandler()                     { return s_MessageHandler != nullptr; }
    static void InitializeMessageIdentifiers();
    static void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessagePtr handler, int dataType);
    static void RegisterAllMessagesHandler(int classID, MessagePtr handler, CanHandleMessagePtr canHandle);
    static void InitializeMessageHandlers();

    // Life cycle.
    void        AwakeFromLoad(AwakeFromLoadMode mode) override;
    void        Reset() override;                       // layer 0, tag 0
    void        CheckConsistency() override;            // repairs the component list
    void        WillDestroyGameObject();                // marks destroying, tells every component
    // The deactivation (2) and WillDestroyGameObject of a game object that is not being activated,
    // has no children and whose only component is a plain transform, which does nothing on either.
    void        DeactivateAndMarkDestroyingBareLeaf();
    typedef void (*GameObjectCallback)(GameObject& gameObject);
    static void RegisterDestroyedCallback(GameObjectCallback callback)  { s_GameObjectDestroyedCallback = callback; }
    static void InvokeDestroyedCallback(GameObject* gameObject);
    static bool HasDestroyedCallback()                  { return s_GameObjectDestroyedCallback != nullptr; }
    static void RegisterSetGONameCallback(GameObjectCallback callback)  { s_SetGONameCallback = callback; }
    static void InitializeClass();                      // creates the active lists (once)
    static void CleanupClass();                         // frees the lists, the handler and the forwarders
    // Reports every listed component as reachable to the unused-asset collector.
    void        MarkGameObjectAndComponentDependencies(GarbageCollectorThreadState& state) const;
    static ActiveGameObjectLists& GetActiveGameObjectLists() { return *s_ActiveGameObjects; }

    // Activation (GameObjectActivation.cpp).
    // Cached; own flag, not persistent, active parent.
    bool        IsActive() const                        { return m_IsActiveCached != 255 ? m_IsActiveCached != 0 : ComputeIsActive(); }
    bool        IsActiveIgnoreImplicitPrefab() const;   // own flags up the chain, uncached
    void        Activate();
    void        Deactivate(DeactivateOperation operation) { Deactivate(operation, QueryComponentTransform()); }
    // transform: the game object's, as QueryComponentTransform gives it now.
    void        Deactivate(DeactivateOperation operation, const Transform* transform);
    void        SetSelfActive(bool active);
    void        ActivateAwakeRecursively(DeactivateOperation operation);
    void        ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue);
    void        MarkActiveRecursively(bool active);
    void        SetActiveRecursivelyDeprecated(bool active);
    void        TransformParentHasChanged(Transform& transform); // its own transform got a new parent
    void        UpdateActiveGONode();                   // in the tagged or untagged list exactly while active
    bool        IsActiveGONodeLinked() const            { return m_ActiveGONode.IsInList(); }

    // Consistency repair (GameObjectConsistency.cpp).
    bool        EnsureUniqueTransform(bool laterReplaces, bool allowPersistent);
    // Drops the entries whose component could not be had (its class cannot be produced, or its
    // file does not hold it), each with its error; run after every read of the list.
    void        RemoveUnloadedComponents();
    // Drops, each with an error naming the game object, the entries whose stored class ID is not
    // their component's class (the class tests trust the stored IDs); run after every read.
    void        RemoveComponentsOfAnotherClass();

    static bool MightContainPPtr()                      { return true; }
    static bool AllowTransferOptimization()             { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~GameObject() override                              { m_ActiveGONode.RemoveFromList(); } // no list keeps a freed node

private:
    friend class ActivationAwakeQueue;

    GameObject* GetParentGameObject() const;            // the parent transform's game object, or null
    void        SendMessageToComponents(const MessageIdentifier& message, MessageData& data);
    // False only when the message has a mask bit and no component's class handles it; the
    // component list is not read.
    bool        MightHandleMessage(int messageID) const
    {
        const int bit = s_MessageHandler->GetMessageMaskBit(messageID);
        return bit < 0 || ((m_HandledMessages >> bit) & 1u) != 0;
    }
    // Whether the activation pass over this subtree, under a parent whose state is parentActive,
    // would find every state computed and unchanged and nothing being activated.
    bool        ActivationPassWouldChangeNothing(const Transform& transform, bool parentActive) const;
    void        RelinkActiveGONodesRecursively(Transform& transform); // the pass's relinking alone, children first
    void        RemoveUnloadedComponentAt(size_t index); // logged
    bool        ComputeIsActive() const;                // fills m_IsActiveCached
    void        ActivateAwakeRecursivelyInternal(DeactivateOperation operation, ActivationAwakeQueue& queue);
    // The activation pass of an object without children that has just lost its own flag: it can
    // only become inactive, so nothing is queued and its state needs no computing.
    void        DeactivateWithoutChildren(DeactivateOperation operation);
    // The activation pass of an object without components, which has no transform and so no
    // children: nothing is told or queued; only its state and its node in the active lists change.
    // Nothing it does calls out, so no other pass can find the object being activated.
    void        ActivateWithoutComponents();

    // The list views the game object's own first entries and moves to a block of its own, under
    // the game object's label, only when it outgrows them; it keeps that block as it shrinks.
    enum { kInlineComponentCapacity = 2 };
    Container m_Component;
    ComponentPair m_InlineComponents[kInlineComponentCapacity];
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    mutable uint8_t m_IsActiveCached;                   // 255 while not computed
    bool m_IsDestroying;
    bool m_IsActivating;
    uint16_t m_HandledMessages;                         // the mask bits of the components' classes
    uint32_t m_SupportedMessages;
    GameObjectName m_Name;
    ListNode<GameObject> m_ActiveGONode;

    static MessageHandler* s_MessageHandler;
    static MessageForwarders* s_MessageForwarders;
    static ActiveGameObjectLists* s_ActiveGameObjects;
    static GameObjectCallback s_GameObjectDestroyedCallback;
    static GameObjectCallback s_SetGONameCallback;
};

// Whether the data carries the parameter type the message declares.
bool CheckMessageDataType(int messageID, MessageData& data);

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if ((transfer.GetFlags() & kCopyTransfer) == 0)
    {
        transfer.Transfer(m_Component, "m_Component", TransferMetaFlags(0x10041));
        if (transfer.IsReading())
        {
            RemoveUnloadedComponents();
            ComponentListChanged();
        }
    }
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    // Assets stored before version 4 kept a meaningless flag; they count as active.
    if (transfer.IsVersionSmallerOrEqual(3) && IsPersistent())
        m_IsActive = true;
    if (transfer.IsReading() && (transfer.GetFlags() & kCopyTransfer) == 0)
        RemoveComponentsOfAnotherClass();
}
}

// Delivers a message to one object that no game object forwards to (meshes telling their users).
void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data);
