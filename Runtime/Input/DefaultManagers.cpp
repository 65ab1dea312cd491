#include "Runtime/Input/DefaultManagers.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
template<class Manager>
void CreateIfMissing(int slot)
{
    if (GetManagerFromContext(slot) != nullptr)
        return;
    Object* manager = Object::Produce(Manager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault);
    if (manager == nullptr)
        return;
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    SetManagerPtrInContext(slot, manager);
}
}

void CreateMissingInputAndTimeManagers()
{
    CreateIfMissing<InputManager>(ManagerContext::kInputManager);
    CreateIfMissing<TimeManager>(ManagerContext::kTimeManager);
}
