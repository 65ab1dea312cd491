#pragma once
// The legacy networking's managers and its network view registered with the class registry once
// per test program.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/NetworkLegacy/MasterServerInterface.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"
#include "Runtime/NetworkLegacy/NetworkView.h"

inline void RegisterNetworkManagerClasses()
{
    bool registered = false;
    if (Object::ClassIDToRTTI(NetworkManager::GetClassIDStatic()) == nullptr)
    {
        NetworkManager::RegisterClassA();
        registered = true;
    }
    if (Object::ClassIDToRTTI(MasterServerInterface::GetClassIDStatic()) == nullptr)
    {
        MasterServerInterface::RegisterClassA();
        registered = true;
    }
    if (Object::ClassIDToRTTI(NetworkView::GetClassIDStatic()) == nullptr)
    {
        NetworkView::RegisterClassA();
        registered = true;
    }
    if (registered)
        Object::InitializeAllClasses();
}
