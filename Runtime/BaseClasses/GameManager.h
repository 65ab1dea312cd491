#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// The abstract bases of the engine's managers: objects stored like assets and reached through
// their slot of the manager context (ManagerContext.h). A global game manager exists once per
// player and is loaded from the global managers file; a level game manager exists once per
// loaded scene. None stores fields of its own.
class GameManager : public Object
{
    TOLVA_DECLARE_OBJECT_CLASS(GameManager, Object, 9, kObjectClassAbstract)

    GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

    // Empties every slot of the manager context that holds this manager.
    void MainThreadCleanup() override;

    virtual bool ShouldWriteForBuild() const    { return true; }
    virtual void NetworkOnApplicationQuit()     {}  // the legacy network manager shuts its connections down
    virtual void NetworkUpdate()                {}  // the legacy network manager's per-frame update

protected:
    ~GameManager() override {}
};

// The branches below wrap their (empty) stored fields in the node "Base" of their class for the
// type-tree builder and the safe reader, and make the manager the current allocation root for
// the readers; the writers and the reference remapper visit nothing.
#define TOLVA_DECLARE_GAME_MANAGER_BRANCH()                                                       \
public:                                                                                           \
    const char* GetName() const override { return GetClassNameA(); } /* the class name */         \
    static bool MightContainPPtr()          { return true; }                                      \
    static bool AllowTransferOptimization() { return false; }                                     \
    TOLVA_DECLARE_OBJECT_SERIALIZE()

// Per-scene settings (render, lightmap, navigation-mesh and scene settings).
class LevelGameManager : public GameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager, 3, kObjectClassAbstract)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}

protected:
    ~LevelGameManager() override {}
};

// Settings and services shared by all scenes (time, input, tags and layers, delayed calls, ...).
class GlobalGameManager : public GameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager, 6, kObjectClassAbstract)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}

protected:
    ~GlobalGameManager() override {}
};

// For a manager's .cpp (with ObjectSerialize.h): the type-tree builder's and the readers' redirects,
// which visit the manager as the node "Base" of its class; the readers make the manager the
// current allocation root while they read.
#define TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(ClassName)                                                          \
    void ClassName::VirtualRedirectTransfer(ProxyTransfer& transfer) { transfer.Transfer(*this, "Base"); }         \
    void ClassName::VirtualRedirectTransfer(SafeBinaryRead& transfer)                                              \
    {                                                                                                              \
        ObjectAllocationRootScope root(*this);                                                                     \
        transfer.Transfer(*this, "Base");                                                                          \
    }                                                                                                              \
    TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(ClassName)

// For a manager that stores nothing: the writers and the reference remapper visit nothing.
#define TOLVA_IMPLEMENT_EMPTY_MANAGER_SERIALIZE(ClassName)                  \
    TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(ClassName)                       \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}     \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<0>&) {}     \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
