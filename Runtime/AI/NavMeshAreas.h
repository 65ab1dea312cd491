#pragma once

#include "Runtime/AI/Internal/NavMeshTile.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// The global manager that names the 32 navigation areas and gives each its traversal cost. New
// agents copy the costs into their filters; scripts look areas up by name and read and set costs.

struct NavMeshAreaData
{
    TolvaStr name;
    float cost = 1.0f;

    static const char* GetTypeString()          { return "NavMeshAreaData"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(cost, "cost");
    }
};

class NavMeshAreas : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(NavMeshAreas, GlobalGameManager, 126, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    NavMeshAreas(MemLabelId label, ObjectCreationMode mode);

    // "Walkable" 1, "Not Walkable" 1, "Jump" 2, the other 29 unnamed at cost 1.
    void Reset() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // An index of 32 or more logs "Index out of bounds": the setter changes nothing, the getter
    // answers 0.
    void SetAreaCost(unsigned index, float cost);
    float GetAreaCost(unsigned index) const;
    // The first area of exactly that name; "Default" is area 0 with a warning; -1 for any other.
    int GetAreaFromName(const TolvaStr& name) const;
    const TolvaStr& GetAreaName(int index) const      { return m_Areas[index].name; }   // index 0 to 31

protected:
    ~NavMeshAreas() override {}

private:
    // The obsolete name of area 0 becomes its current one.
    void RenameObsoleteDefault();

    NavMeshAreaData m_Areas[kNavMeshAreaCount];
};

NavMeshAreas* GetNavMeshAreasPtr();                 // slot 15 of the manager context; null when absent

template<class TransferFunction>
void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    std::vector<NavMeshAreaData> areas(m_Areas, m_Areas + kNavMeshAreaCount);
    transfer.Transfer(areas, "areas", TransferMetaFlags(0x800));
    // The safe reader tells whether it found the list; the streamed readers always read it.
    if (transfer.IsReading() && (!transfer.IsReadingBackwardsCompatible() || transfer.DidReadLastProperty()))
    {
        const size_t count = areas.size() < size_t(kNavMeshAreaCount) ? areas.size() : size_t(kNavMeshAreaCount);
        for (size_t i = 0; i < count; ++i)
            m_Areas[i] = areas[i];
    }
    RenameObsoleteDefault();
}
