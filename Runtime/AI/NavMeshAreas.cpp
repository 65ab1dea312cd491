/*
 * Holds the name and cost of each navigation area, indexed by area number. Reset gives the
 * defaults, SetAreaCost stores a cost and passes it to the NavMeshManager if there is one, and
 * GetAreaFromName maps a name back to its index. The last lines tie the object to serialization.
 */
#include "Runtime/AI/NavMeshAreas.h"

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
const char* const kIndexOutOfBounds = "Index out of bounds";
}

NavMeshAreas::NavMeshAreas(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void NavMeshAreas::Reset()
{
    Super::Reset();
    for (NavMeshAreaData& area : m_Areas)
        area.cost = 1.0f;
    m_Areas[0].name = "Walkable";
    m_Areas[1].name = "Not Walkable";
    m_Areas[2].name = "Jump";
    m_Areas[2].cost = 2.0f;
}

void NavMeshAreas::RenameObsoleteDefault()
{
    if (m_Areas[0].name == "Default")
        m_Areas[0].name = "Walkable";
}

void NavMeshAreas::SetAreaCost(unsigned index, float cost)
{
    // Unsigned, so a negative index converted by a caller is caught by this one test too.
    if (index >= unsigned(kNavMeshAreaCount))
    {
        ErrorString(kIndexOutOfBounds);
        return;
    }
    m_Areas[index].cost = cost;
    // The cost is already stored here, so a missing manager only skips the forwarding.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->SetAreaCost(int(index), cost);
}

float NavMeshAreas::GetAreaCost(unsigned index) const
{
    if (index >= unsigned(kNavMeshAreaCount))
    {
        ErrorString(kIndexOutOfBounds);
        return 0.0f;
    }
    return m_Areas[index].cost;
}

int NavMeshAreas::GetAreaFromName(const TolvaStr& name) const
{
    for (int i = 0; i < kNavMeshAreaCount; ++i)
    {
        if (m_Areas[i].name == name)
            return i;
    }
    // Reached only when no area bears the name, so an area really called "Default" wins without a
    // warning.
    if (name == "Default")
    {
        WarningString("The area name 'Default' is obsolete, please use 'Walkable' instead.");
        return 0;
    }
    return -1;
}

NavMeshAreas* GetNavMeshAreasPtr()
{
    return static_cast<NavMeshAreas*>(GetManagerFromContext(ManagerContext::kNavMeshAreas));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(NavMeshAreas)
void NavMeshAreas::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void NavMeshAreas::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
// Of the transfers written out here, this one hands the object on, under the name "Base".
void NavMeshAreas::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
