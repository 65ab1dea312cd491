#include "Runtime/BaseClasses/GameObject.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace Tolva
{
MessageHandler* GameObject::s_MessageHandler = nullptr;
MessageForwarders* GameObject::s_MessageForwarders = nullptr;
ActiveGameObjectLists* GameObject::s_ActiveGameObjects = nullptr;
GameObject::GameObjectCallback GameObject::s_GameObjectDestroyedCallback = nullptr;
GameObject::GameObjectCallback GameObject::s_SetGONameCallback = nullptr;

namespace
{
enum { kTransformClassID = 4, kRectTransformClassID = 224 };

bool IsTransformClassID(int classID)
{
    return classID == kTransformClassID || classID == kRectTransformClassID;
}

// The largest class ID derived from Component, found once.
int GetMaxComponentClassID()
{
    static int maxClassID = -1;
    if (maxClassID == -1)
    {
        dynamic_array<int> derived(kMemTempAlloc);
        Object::FindAllDerivedClasses(Component::GetClassIDStatic(), derived, false);
        maxClassID = derived.empty() ? Component::GetClassIDStatic() : derived.back();
    }
    return maxClassID;
}

MessageForwarder& ForwarderFor(MessageForwarders& forwarders, int classID)
{
    const size_t size = static_cast<size_t>(std::max(classID, GetMaxComponentClassID()) + 1);
    if (forwarders.size() < size)
        forwarders.resize(size);
    return forwarders[static_cast<size_t>(classID)];
}
}

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Component(GetMemberLabel(label)), m_Tag(0), m_IsActive(false), m_IsActiveCached(255),
      m_IsDestroying(false), m_IsActivating(false), m_HandledMessages(0), m_SupportedMessages(0), m_ActiveGONode(this)
{
    m_Component.assign_external(m_InlineComponents, m_InlineComponents + kInlineComponentCapacity);
    m_Component.clear();
}

void GameObject::ComponentListChanged()
{
    m_HandledMessages = 0;
    if (s_MessageHandler == nullptr)
        return;
    for (const ComponentPair& entry : m_Component)
        m_HandledMessages |= s_MessageHandler->GetClassMessageMask(entry.first);
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (m_Component[i].second == component)
            return static_cast<int>(i);
    }
    return -1;
}

Component* GameObject::QueryComponentImplementation(int classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (Object::IsDerivedFromClassID(entry.first, classID))
            return entry.second;
    }
    return nullptr;
}

Component* GameObject::QueryComponentExactTypeImplementation(int classID) const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.first == classID)
            return entry.second;
    }
    return nullptr;
}

Transform* GameObject::QueryComponentTransform() const
{
    for (const ComponentPair& entry : m_Component)
    {
        if (IsTransformClassID(entry.first))
            return static_cast<Transform*>(entry.second.GetPtr());
    }
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    for (const ComponentPair& entry : m_Component)
        count += Object::IsDerivedFromClassID(entry.first, classID) ? 1 : 0;
    return count;
}

Component* GameObject::FindConflictingComponentPtr(int classID) const
{
    if (m_Component.empty())
        return nullptr;         // a new game object's first component: nothing to look up
    const ComponentClassList& conflicts = GetComponentConflicts(classID);
    for (const ComponentPair& entry : m_Component)
    {
        for (int conflicting : conflicts)
        {
            if (Object::IsDerivedFromClassID(entry.first, conflicting))
                return entry.second;
        }
    }
    return nullptr;
}

void GameObject::AddComponentInternal(Component* component)
{
    const int classID = component->GetClassID();
    const bool first = m_Component.empty();
    m_Component.push_back(ComponentPair{classID, component});
    // The first component's class mask is the whole list's.
    if (first)
        m_HandledMessages = s_MessageHandler != nullptr ? s_MessageHandler->GetClassMessageMask(classID) : uint16_t(0);
    else
        ComponentListChanged();
    component->SetGameObjectInternal(this);
    component->SetHideFlags(GetHideFlags());
    component->AwakeFromLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    SetSupportedMessagesDirty();
}

void GameObject::AddComponentInternal(GameObject& gameObject, Component& component)
{
    ObjectAllocationRootScope root(gameObject);
    gameObject.m_Component.push_back(ComponentPair{component.GetClassID(), &component});
    gameObject.ComponentListChanged();
    component.SetGameObjectInternal(&gameObject);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    Container::iterator position = m_Component.begin() + index;
    Component* component = position->second;
    m_Component.erase(position);
    ComponentListChanged();
    component->SetGameObjectInternal(nullptr);
    MessageData data;
    data.SetPointer(component, Component::GetClassIDStatic());
    SendMessageAny(kDidRemoveComponent, data);
    SetSupportedMessagesDirty();
}

void GameObject::RemoveComponentFromGameObjectInternal(Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const int index = gameObject->GetComponentIndex(&component);
    if (index == -1)
        return;
    gameObject->m_Component.erase(gameObject->m_Component.begin() + index);
    gameObject->ComponentListChanged();
    component.SetGameObjectInternal(nullptr);
}

void GameObject::SwapComponents(int a, int b)
{
    std::swap(m_Component[static_cast<size_t>(a)], m_Component[static_cast<size_t>(b)]);
    for (int index : {a, b})
    {
        const ComponentPair& entry = m_Component[static_cast<size_t>(index)];
        if (!Object::IsDerivedFromClassID(entry.first, Behaviour::GetClassIDStatic()))
            continue;
        Behaviour* behaviour = static_cast<Behaviour*>(entry.second.GetPtr());
        if (behaviour->GetEnabled())
        {
            behaviour->SetEnabled(false);
            behaviour->SetEnabled(true);
        }
    }
}

void GameObject::SetComponentAtIndexInternal(PPtr<Component> component, int index)
{
    Component* resolved = component;
    ComponentPair& entry = m_Component[static_cast<size_t>(index)];
    entry.first = resolved != nullptr ? resolved->GetClassID() : 0;
    entry.second = resolved;
    ComponentListChanged();
}

void GameObject::SetLayer(int layer)
{
    if (static_cast<unsigned>(layer) > 31u)
    {
        ErrorString("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_Layer = static_cast<uint32_t>(layer);
    MessageData data;
    SendMessageAny(kLayerChanged, data);
}

void GameObject::SetTag(uint32_t tag)
{
    m_Tag = static_cast<uint16_t>(tag);
    UpdateActiveGONode();
    MessageData data;
    SendMessageAny(kLayerChanged, data);
}

void GameObject::SetName(const char* name)
{
    // The identifier is all the text needs; GetMemoryLabel would work out the root as well.
    m_Name.Assign(name, static_cast<MemLabelIdentifier>(GetMemoryLabelIdentifier()));
    if (s_SetGONameCallback != nullptr)
        s_SetGONameCallback(*this);
}

void GameObject::SetHideFlags(int flags)
{
    SetHideFlagsObjectOnly(flags);
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.second != nullptr)
            entry.second->SetHideFlags(flags);
    }
}

void GameObject::CopyProperties(GameObject& target) const
{
    target.m_Layer = m_Layer;
    target.m_Tag = m_Tag;
    target.m_IsActive = m_IsActive;
    target.m_Name = m_Name;
    target.m_IsActiveCached = 255;
}

void GameObject::SendMessageToComponents(const MessageIdentifier& message, MessageData& data)
{
    // Handlers may change the list, so it is read again at every step.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int classID = m_Component[i].first;
        if (m_Component[i].second == nullptr || !s_MessageHandler->HasMessageCallback(classID, message.messageID))
            continue;
        AutoHideAllocationRoot noOwner;
        s_MessageHandler->HandleMessage(m_Component[i].second, classID, message.messageID, data);
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    // No class of the components handles the message: no component need be asked.
    if (m_Component.empty() || !s_MessageHandler->HasAnyReceiver(message.messageID) || !MightHandleMessage(message.messageID))
        return false;
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.second != nullptr && s_MessageHandler->HasMessageCallback(entry.first, message.messageID) &&
            s_MessageHandler->WillHandleMessage(entry.second, entry.first, message.messageID))
            return true;
    }
    return false;
}

void GameObject::SetSupportedMessagesDirty()
{
    const uint32_t oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    // Without components there is none to ask or to tell.
    if (m_IsDestroying || m_Component.empty())
        return;
    GetSupportedMessagesRecalculate();
    if (m_SupportedMessages == oldMask)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            component->SupportedMessagesDidChange(static_cast<int>(m_SupportedMessages));
    }
}

void GameObject::InitializeMessageIdentifiers()
{
    s_MessageHandler = TOLVA_NEW(MessageHandler, kMemPermanent)();
    s_MessageForwarders = TOLVA_NEW(MessageForwarders, kMemPermanent)();
    s_MessageHandler->InitializeMessageIdentifiers();
}

// Registrations and the table's completion number the identifiers first when start-up has not.
static void EnsureMessageIdentifiers()
{
    if (!GameObject::HasMessageHandler())
        GameObject::InitializeMessageIdentifiers();
}

void GameObject::RegisterMessageHandler(int classID, const MessageIdentifier& message, MessagePtr handler, int dataType)
{
    EnsureMessageIdentifiers();
    ForwarderFor(*s_MessageForwarders, classID).RegisterMessageCallback(message.messageID, handler, dataType);
}

void GameObject::RegisterAllMessagesHandler(int classID, MessagePtr handler, CanHandleMessagePtr canHandle)
{
    EnsureMessageIdentifiers();
    ForwarderFor(*s_MessageForwarders, classID).RegisterAllMessagesCallback(handler, canHandle);
}

void GameObject::InitializeMessageHandlers()
{
    EnsureMessageIdentifiers();
    MessageForwarders& forwarders = *s_MessageForwarders;
    int largest = 0;
    for (int classID = 0; classID < Object::GetMaxClassID(); ++classID)
        largest = Object::ClassIDToRTTI(classID) != nullptr ? classID : largest;
    forwarders.resize(static_cast<size_t>(largest) + 1);
    for (int classID = 0; classID <= largest; ++classID)
    {
        if (Object::ClassIDToRTTI(classID) == nullptr)
            continue;
        for (int base = Object::GetSuperClassID(classID); base != 0; base = Object::GetSuperClassID(base))
            forwarders[static_cast<size_t>(classID)].AddBaseMessages(forwarders[static_cast<size_t>(base)]);
    }
    static const MessageIdentifier* const kFrequentMessages[] = {
        &kTransformChanged, &kBeforeTransformParentChanged, &kTransformParentChanged, &kTransformChildrenChanged,
        &kDidAddComponent, &kDidRemoveComponent, &kLayerChanged,
    };
    s_MessageHandler->SetMaskedMessages(kFrequentMessages, static_cast<int>(sizeof(kFrequentMessages) / sizeof(kFrequentMessages[0])));
    s_MessageHandler->Initialize(forwarders);
    forwarders.clear();
    // Game objects made before this table hold masks of the old one.
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassIDStatic(), gameObjects, false);
    for (Object* gameObject : gameObjects)
        static_cast<GameObject*>(gameObject)->ComponentListChanged();
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode)
{
    SetSupportedMessagesDirty();
    UpdateActiveGONode();
    if (s_SetGONameCallback != nullptr)
        s_SetGONameCallback(*this);
}

void GameObject::Reset()
{
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::WillDestroyGameObject()
{
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        if (Component* component = m_Component[i].second)
            component->WillDestroyComponent();
    }
}

void GameObject::InvokeDestroyedCallback(GameObject* gameObject)
{
    if (s_GameObjectDestroyedCallback != nullptr && gameObject != nullptr)
        s_GameObjectDestroyedCallback(*gameObject);
}

void GameObject::InitializeClass()
{
    if (s_ActiveGameObjects == nullptr)
        s_ActiveGameObjects = TOLVA_NEW(ActiveGameObjectLists, kMemBaseObject)();
}

void GameObject::CleanupClass()
{
    // Deleting the list heads unlinks whatever is still listed.
    TOLVA_DELETE(s_ActiveGameObjects, kMemBaseObject);
    s_ActiveGameObjects = nullptr;
    TOLVA_DELETE(s_MessageHandler, kMemPermanent);
    s_MessageHandler = nullptr;
    TOLVA_DELETE(s_MessageForwarders, kMemPermanent);
    s_MessageForwarders = nullptr;
}

void GameObject::RemoveComponentsOfAnotherClass()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        const Component* component = m_Component[i].second;
        if (component == nullptr || component->GetClassID() == m_Component[i].first)
        {
            ++i;
            continue;
        }
        ErrorStringObject(Format("The components of game object '%s' name its %s as class %d. Removing it!", GetName(),
                                 component->GetClassNameA(), m_Component[i].first).c_str(),
                          GetInstanceID());
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

GameObject* GameObject::GetParentGameObject() const
{
    const Transform* transform = QueryComponentTransform();
    if (transform == nullptr || transform->GetParent() == nullptr)
        return nullptr;
    return transform->GetParent()->GetGameObjectPtr();
}

bool CheckMessageDataType(int messageID, MessageData& data)
{
    return GameObject::GetMessageHandler().MessageIDToParameter(messageID) == data.parameterType;
}
}

void SendMessageDirect(Object& target, const MessageIdentifier& message, MessageData& data)
{
    MessageHandler& handler = Tolva::GameObject::GetMessageHandler();
    if (!handler.HasMessageCallback(target.GetClassID(), message.messageID))
        return;
    AutoHideAllocationRoot noOwner;
    handler.HandleMessage(&target, target.GetClassID(), message.messageID, data);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Tolva::GameObject)
