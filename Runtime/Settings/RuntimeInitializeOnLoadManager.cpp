#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Core/Callbacks/SceneAwakeCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstdio>

namespace
{
// The loading modes of the start-up scene loads.
const int kFirstSceneLoadingMode = 2;
const int kStartupLoadingMode = 4;

void AddRuntimeInitializeOnLoadManagerRegistration(void*)
{
    AddCoreClassRegistration(&RuntimeInitializeOnLoadManager::RegisterClassCallbacks);
}

InitCleanupRegistration gRuntimeInitializeOnLoadManagerRegistration(AddRuntimeInitializeOnLoadManagerRegistration, nullptr);

bool IsIndexIn(int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

// Runs the engine's list, then the game's, each from a copy: a method that changes the manager
// does not change the run in progress.
void RunLists(int loadingMode, std::vector<int> RuntimeInitializeOnLoadManager::*engineList,
              std::vector<int> RuntimeInitializeOnLoadManager::*gameList)
{
    if (loadingMode != kFirstSceneLoadingMode && loadingMode != kStartupLoadingMode)
        return;
    const RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager();
    if (manager == nullptr)
        return;
    const std::vector<int> engineMethods = manager->*engineList;
    manager->ExecuteMethods(engineMethods);
    manager = GetRuntimeInitializeOnLoadManager();
    if (manager == nullptr)
        return;
    const std::vector<int> gameMethods = manager->*gameList;
    manager->ExecuteMethods(gameMethods);
}
}

template<class TransferFunction>
void RuntimeInitializeClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsTolvaClass, "m_IsTolvaClass");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GetBeforeSceneAwakeCallbacks().Register(BeforeSceneAwake);
    GetAfterSceneAwakeCallbacks().Register(AfterSceneAwake);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GetBeforeSceneAwakeCallbacks().Unregister(BeforeSceneAwake);
    GetAfterSceneAwakeCallbacks().Unregister(AfterSceneAwake);
}

void RuntimeInitializeOnLoadManager::BeforeSceneAwake(TolvaScene*, AwakeFromLoadQueue&, int loadingMode)
{
    RunLists(loadingMode, &RuntimeInitializeOnLoadManager::m_BeforeTolvaMethodExecutionOrders,
             &RuntimeInitializeOnLoadManager::m_BeforeMethodExecutionOrders);
}

void RuntimeInitializeOnLoadManager::AfterSceneAwake(TolvaScene*, AwakeFromLoadQueue&, int loadingMode)
{
    RunLists(loadingMode, &RuntimeInitializeOnLoadManager::m_AfterTolvaMethodExecutionOrders,
             &RuntimeInitializeOnLoadManager::m_AfterMethodExecutionOrders);
}

bool RuntimeInitializeOnLoadManager::ResolveMethodName(int methodIndex, RuntimeInitializeMethodName& name) const
{
    bool valid = IsIndexIn(methodIndex, m_ClassMethodInfos.size());
    const RuntimeInitializeMethodInfo* method = valid ? &m_ClassMethodInfos[size_t(methodIndex)] : nullptr;
    valid = valid && IsIndexIn(method->m_ClassIndex, m_ClassInfos.size());
    const RuntimeInitializeClassInfo* classInfo = valid ? &m_ClassInfos[size_t(method->m_ClassIndex)] : nullptr;
    valid = valid && IsIndexIn(classInfo->m_AssemblyNameIndex, m_AssemblyNames.size()) &&
            IsIndexIn(classInfo->m_NamespaceIndex, m_NamespaceNames.size());
    if (!valid)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Initialize-on-load method %d refers outside its tables; it is skipped.", methodIndex);
        ErrorString(message);
        return false;
    }
    name.assemblyName = m_AssemblyNames[size_t(classInfo->m_AssemblyNameIndex)];
    name.nameSpace = m_NamespaceNames[size_t(classInfo->m_NamespaceIndex)];
    name.className = classInfo->m_ClassName;
    name.methodName = method->m_MethodName;
    return true;
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(const std::vector<int>& methodIndices) const
{
    for (int index : methodIndices)
    {
        RuntimeInitializeMethodName name;
        if (!ResolveMethodName(index, name))
            continue;
        const ScriptingClassPtr klass =
            scripting_class_from_fullname(name.assemblyName.c_str(), name.nameSpace.c_str(), name.className.c_str());
        if (klass == nullptr)
            continue;
        const ScriptingMethodMono method = scripting_class_get_method_from_name(klass, name.methodName.c_str(), -1);
        if (scripting_method_is_empty(method))
            continue;
        // The call passes no arguments and no target: only a static method without parameters fits.
        if (scripting_method_is_instance(method) || scripting_method_get_argument_count(method) != 0)
        {
            ErrorString(("Initialize-on-load method " + name.className + "." + name.methodName +
                         " must be static and take no parameters; it is skipped.").c_str());
            continue;
        }
        ScriptingInvocation invocation(method);
        invocation.Invoke();
    }
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_BeforeTolvaMethodExecutionOrders, "m_BeforeTolvaMethodExecutionOrders");
    transfer.Transfer(m_AfterTolvaMethodExecutionOrders, "m_AfterTolvaMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
    transfer.Align();
}

// The byte-swapping writer does nothing; the manager holds no references.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(RuntimeInitializeOnLoadManager)
void RuntimeInitializeOnLoadManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void RuntimeInitializeOnLoadManager::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void RuntimeInitializeOnLoadManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetManagerFromContext(ManagerContext::kRuntimeInitializeOnLoadManager));
}
