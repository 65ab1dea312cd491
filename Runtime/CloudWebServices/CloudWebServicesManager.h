#pragma once

// The global manager of the online services (manager-context slot 20): it owns one handler per
// service type, advances the initialised ones once per frame (player-loop hook 34) and closes
// them when the scripting domain has loaded its assemblies again and when the player quits
// (an editor-analytics handler stays open). Main thread, except the hand-over of handlers whose
// last reference went elsewhere, which is locked.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/TolvaString.h"

#include <list>
#include <map>
#include <vector>

class CloudServiceHandler;

class CloudWebServicesManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(CloudWebServicesManager, GlobalGameManager, 301, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    CloudWebServicesManager(MemLabelId label, ObjectCreationMode mode);

    // The table's handler of the type, made on first use; null for a type other than analytics
    // and editor analytics.
    CloudServiceHandler* GetOrCreateHandler(int type);

    // The frame hook's work: every handler of the update list advances; frees handed-over ones.
    void Update();
    void CloseHandlers();

    void AddToUpdateList(CloudServiceHandler* handler);
    void RemoveFromUpdateList(CloudServiceHandler* handler);
    void RemoveHandler(int type, CloudServiceHandler* handler);
    // A handler whose last reference was let go off the main thread, freed at the next frame.
    void DestroyLater(CloudServiceHandler* handler);

protected:
    ~CloudWebServicesManager() override;

private:
    void DestroyHandedOver();

    std::map<int, CloudServiceHandler*> m_Handlers;
    std::list<CloudServiceHandler*> m_UpdateList;
    Mutex m_HandOverMutex;
    std::vector<CloudServiceHandler*> m_HandedOver;
};

CloudWebServicesManager* GetCloudWebServicesManagerPtr();  // slot 20 of the manager context; null when absent
