/*
 * Sends a message to each active game object, working from a list of instance IDs gathered up
 * front.
 */
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"

void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    if (!Tolva::GameObject::HasMessageHandler())
        return;
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Tolva::GameObject::GetClassIDStatic(), instanceIDs);
    for (int instanceID : instanceIDs)
    {
        // IDs rather than pointers are kept: an object destroyed by an earlier receiver then looks
        // up as null instead of leaving a dangling pointer.
        Tolva::GameObject* gameObject = static_cast<Tolva::GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

void SendBoolToAllGameObjects(const MessageIdentifier& message, bool value)
{
    MessageData data;
    data.SetBool(value);
    SendMessageToAllGameObjects(message, data);
}
