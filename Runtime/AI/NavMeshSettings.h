#pragma once

#include "Runtime/AI/NavMeshData.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

// The scene's manager that names its baked navigation data. Its class callbacks own the
// navigation manager and tie it to the scenes: a loaded scene's data is loaded before its
// objects awake, an unloaded scene's data goes once no open scene names it, and loaded data is
// kept through the collection of unused assets.
class NavMeshSettings : public LevelGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    NavMeshSettings(MemLabelId label, ObjectCreationMode mode);

    // Written into a build only when it names data.
    bool ShouldWriteForBuild() const override;

    NavMeshData* GetNavMeshData() const         { return m_NavMeshData; }
    void SetNavMeshData(NavMeshData* data)      { m_NavMeshData = data; }

    static void InitializeClass();              // the navigation manager and the scene callbacks
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~NavMeshSettings() override {}

private:
    PPtr<NavMeshData> m_NavMeshData;
};

NavMeshSettings* GetNavMeshSettingsPtr();           // slot 26 of the manager context; null when absent

template<class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NavMeshData, "m_NavMeshData");
}
