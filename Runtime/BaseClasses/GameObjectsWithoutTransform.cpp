#include "Runtime/BaseClasses/GameObjectsWithoutTransform.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <vector>

void RemoveGameObjectsWithoutTransform(const AwakeFromLoadQueue& queue)
{
    const int gameObjectClassID = Tolva::GameObject::GetClassIDStatic();
    std::vector<int> doomed;
    std::vector<const Tolva::GameObject*> removed;
    for (const AwakeFromLoadQueue::Item& item : queue.GetGroup(AwakeFromLoadQueue::DetermineQueueIndex(gameObjectClassID)))
    {
        if (item.classID != gameObjectClassID)
            continue;
        Object* object = Object::IDToPointer(item.instanceID);
        if (object == nullptr)
            continue;
        Tolva::GameObject& gameObject = static_cast<Tolva::GameObject&>(*object);
        if (gameObject.QueryComponentTransform() != nullptr)
            continue;
        ErrorStringObject(Format("The game object '%s' has no Transform; it is removed with its components.", gameObject.GetName()).c_str(),
                          item.instanceID);
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            doomed.push_back(gameObject.GetComponentContainerInternal()[size_t(i)].second.GetInstanceID());
        doomed.push_back(item.instanceID);
        removed.push_back(&gameObject);
    }
    if (removed.empty())
        return;
    // A component of a removed game object that its list does not hold (its Transform that
    // failed to be listed, for one) goes too.
    const int componentClassID = Tolva::Component::GetClassIDStatic();
    for (int group = 0; group < AwakeFromLoadQueue::kGroupCount; ++group)
        for (const AwakeFromLoadQueue::Item& item : queue.GetGroup(group))
        {
            if (!Object::IsDerivedFromClassID(item.classID, componentClassID))
                continue;
            const Object* object = Object::IDToPointer(item.instanceID);
            const Tolva::GameObject* owner = object != nullptr ? static_cast<const Tolva::Component*>(object)->GetGameObjectPtr() : nullptr;
            if (owner != nullptr && std::find(removed.begin(), removed.end(), owner) != removed.end() &&
                std::find(doomed.begin(), doomed.end(), item.instanceID) == doomed.end())
                doomed.push_back(item.instanceID);
        }
    // Nothing of the load has awoken: the objects go without the notifications of a destroy, and
    // their IDs leave their files, so that nothing reads them in again.
    for (int instanceID : doomed)
        if (instanceID != 0)
            DestroyObjectByInstanceID(instanceID);
}
