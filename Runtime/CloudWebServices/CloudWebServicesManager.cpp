#include "Runtime/CloudWebServices/CloudWebServicesManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/CloudWebServices/CloudServiceHandler.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/PlayerFolders.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
void UpdateCloudServices()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->Update();
}

void CloseCloudServiceHandlers()
{
    if (CloudWebServicesManager* manager = GetCloudWebServicesManagerPtr())
        manager->CloseHandlers();
}

TolvaStr PlayerPersistentDataPath()
{
    TolvaStr company, product;
    if (const PlayerSettings* settings = GetPlayerSettings())
    {
        company = settings->GetCompanyName();
        product = settings->GetProductName();
    }
    return GetPersistentDataPath(company, product);
}
}

CloudWebServicesManager::CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.assembliesReloaded.Register(&CloseCloudServiceHandlers);
    callbacks.playerQuit.Register(&CloseCloudServiceHandlers);
    gPlayerLoopCallbacks.CloudServicesUpdate = &UpdateCloudServices;
}

CloudWebServicesManager::~CloudWebServicesManager()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.assembliesReloaded.Unregister(&CloseCloudServiceHandlers);
    callbacks.playerQuit.Unregister(&CloseCloudServiceHandlers);
    if (gPlayerLoopCallbacks.CloudServicesUpdate == &UpdateCloudServices)
        gPlayerLoopCallbacks.CloudServicesUpdate = nullptr;
    std::map<int, CloudServiceHandler*> handlers;
    handlers.swap(m_Handlers);
    for (auto& entry : handlers)
    {
        entry.second->Close();
        entry.second->DetachManager();
        entry.second->Release();
    }
    m_UpdateList.clear();
    DestroyHandedOver();
}

CloudServiceHandler* CloudWebServicesManager::GetOrCreateHandler(int type)
{
    const auto found = m_Handlers.find(type);
    if (found != m_Handlers.end())
        return found->second;
    if (type != kAnalytics && type != kEditorAnalytics)
        return nullptr;
    CloudServiceHandler* handler = TOLVA_NEW(CloudServiceHandler, kMemCloudService)(PlayerPersistentDataPath(), this);
    m_Handlers[type] = handler;
    handler->SetServiceType(type);
    return handler;
}

void CloudWebServicesManager::Update()
{
    DestroyHandedOver();
    for (auto it = m_UpdateList.begin(); it != m_UpdateList.end();)
    {
        CloudServiceHandler* handler = *it++;
        if (handler->Update())
            m_UpdateList.remove(handler);
    }
}

void CloudWebServicesManager::CloseHandlers()
{
    for (auto& entry : m_Handlers)
        if (entry.second->GetServiceType() != kEditorAnalytics)
            entry.second->Close();
}

void CloudWebServicesManager::AddToUpdateList(CloudServiceHandler* handler)
{
    m_UpdateList.remove(handler);
    m_UpdateList.push_back(handler);
}

void CloudWebServicesManager::RemoveFromUpdateList(CloudServiceHandler* handler)
{
    m_UpdateList.remove(handler);
}

void CloudWebServicesManager::RemoveHandler(int type, CloudServiceHandler* handler)
{
    const auto found = m_Handlers.find(type);
    if (found != m_Handlers.end() && found->second == handler)
        m_Handlers.erase(found);
}

void CloudWebServicesManager::DestroyLater(CloudServiceHandler* handler)
{
    Mutex::AutoLock lock(m_HandOverMutex);
    m_HandedOver.push_back(handler);
}

void CloudWebServicesManager::DestroyHandedOver()
{
    std::vector<CloudServiceHandler*> handlers;
    {
        Mutex::AutoLock lock(m_HandOverMutex);
        handlers.swap(m_HandedOver);
    }
    for (CloudServiceHandler* handler : handlers)
    {
        handler->Close();
        TOLVA_DELETE(handler, kMemCloudService);
    }
}

CloudWebServicesManager* GetCloudWebServicesManagerPtr()
{
    return static_cast<CloudWebServicesManager*>(GetManagerFromContext(ManagerContext::kCloudWebServicesManager));
}

TOLVA_IMPLEMENT_EMPTY_MANAGER_SERIALIZE(CloudWebServicesManager)
