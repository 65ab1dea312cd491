#pragma once

// The real-time GI data loaded in the player: one RadiosityData per system and one ProbeSetData
// per probe set, keyed by the hash of their GI data. A system becomes listed (added, then loaded
// at CommitAdded) once its core, RGBX texture and chart mask loaded; its input workspace,
// visibility data and albedo workspace load separately into the same entry. Purges drop what a
// scene no longer wants, entries that never became listed included, and the manager releases
// whatever it still holds when it is destroyed. Main thread.

#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Utilities/SortedHashArray.h"

#include <map>

class RadiosityDataManager
{
public:
    RadiosityDataManager() = default;
    ~RadiosityDataManager();                                            // releases every entry
    RadiosityDataManager(const RadiosityDataManager&) = delete;
    RadiosityDataManager& operator=(const RadiosityDataManager&) = delete;

    // Each reads one member of the hash's system from the data folder into its entry (made when
    // missing); false, the manager unchanged, when the reader fails (it has logged).
    bool AddInputWorkspace(const TolvaStr& dataFolder, const Hash128& hash);
    bool AddVisibilityData(const TolvaStr& dataFolder, const Hash128& hash);
    bool AddAlbedoData(const TolvaStr& dataFolder, const Hash128& hash);
    // The core, the RGBX texture and the chart mask, then the hash joins the added systems; a
    // failure after the core removes the whole system.
    bool AddRadiosityData(const TolvaStr& dataFolder, const Hash128& hash);
    // The core and the positions, then the hash joins the added probe sets; a failure after the
    // core removes the probe set.
    bool AddProbeSetData(const TolvaStr& dataFolder, const Hash128& hash);

    RadiosityData*  GetRadiosityData(const Hash128& hash);              // null when absent
    ProbeSetData*   GetProbeSetData(const Hash128& hash);

    void RemoveSystem(const Hash128& hash);                             // releases the entry, unlists the hash
    void RemoveProbeSet(const Hash128& hash);
    void CommitAdded();                                                 // added lists join the loaded ones
    void PurgeSystems(SortedHashArray& wanted);                         // removes every system not wanted
    void PurgeProbeSets(SortedHashArray& wanted);
    void FreeAllDynamicBuffers();

    SortedHashArray&    GetLoadedSystems()                              { return m_LoadedSystems; }
    SortedHashArray&    GetLoadedProbeSets()                            { return m_LoadedProbeSets; }
    size_t              GetSystemEntryCount() const                     { return m_Systems.size(); }
    size_t              GetProbeSetEntryCount() const                   { return m_ProbeSets.size(); }

private:
    typedef std::map<Hash128, RadiosityData, SortedHashOrder> SystemMap;
    typedef std::map<Hash128, ProbeSetData, SortedHashOrder> ProbeSetMap;

    SortedHashArray m_LoadedSystems{kMemGI};
    SortedHashArray m_AddedSystems{kMemGI};
    SystemMap       m_Systems;
    SortedHashArray m_LoadedProbeSets{kMemGI};
    SortedHashArray m_AddedProbeSets{kMemGI};
    ProbeSetMap     m_ProbeSets;
};
