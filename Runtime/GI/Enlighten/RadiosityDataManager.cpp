/*
 * Fills, lists and empties the two hash-keyed maps of loaded GI data. The Add methods go through
 * LoadMember, which stores one file's object in an entry; AddRadiosityData and AddProbeSetData
 * then put the hash on an added list. CommitAdded moves those hashes to the loaded lists, which
 * the purges compare with the wanted set. Removal goes through RemoveEntry, which keeps map and
 * lists in step. Commit before purging, because a purge does not pick out hashes that are only on
 * an added list.
 */
#include "Runtime/GI/Enlighten/RadiosityDataManager.h"

#include "Runtime/GI/HashFile/HashFile.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"

namespace
{
const ProfilerInformation gAddInputWorkspace("RadiosityDataManager.AddInputWorkspace", kProfilerGI);
const ProfilerInformation gAddVisibilityData("RadiosityDataManager.AddVisibilityData", kProfilerGI);
const ProfilerInformation gAddAlbedoData("RadiosityDataManager.AddAlbedoData", kProfilerGI);
const ProfilerInformation gAddRadiosityData("RadiosityDataManager.AddRadiosityData", kProfilerGI);
const ProfilerInformation gPurgeSystems("RadiosityDataManager.PurgeSystems", kProfilerGI);
const ProfilerInformation gPurgeProbeSets("RadiosityDataManager.PurgeProbeSets", kProfilerGI);

// Reads one member with its reader; on success stores it in the hash's entry. A member the entry
// already holds is kept (nothing is read over it).
template<class Map, class Entry, class Member, class Reader>
bool LoadMember(Map& map, const TolvaStr& dataFolder, const Hash128& hash, Member* Entry::*member, Reader reader)
{
    // An entry alone does not mean the member is loaded, since the members come from separate
    // files; the pointer is tested too.
    typename Map::iterator found = map.find(hash);
    if (found != map.end() && found->second.*member != nullptr)
        return true;
    Member* loaded = nullptr;
    if (!reader(loaded, dataFolder, hash, kGIPlatformPlayer, false))
        return false;
    // The subscript makes the entry when it is missing. It runs only after a successful read, so a
    // failed first read leaves no empty entry behind.
    map[hash].*member = loaded;
    return true;
}

void Unlist(SortedHashArray& list, const Hash128& hash)
{
    SortedHashArray::iterator found = list.find(hash);
    if (found != list.end())
        list.erase(found);
}

void AppendAll(SortedHashArray& from, SortedHashArray& to)
{
    for (const Hash128& hash : from)
        to.push_back(hash);
    from = SortedHashArray(kMemGI);
}

// Every entry of the map that the wanted set does not hold and neither list names (partly loaded
// systems); the map is walked only when it holds more entries than the lists name.
template<class Map>
dynamic_array<Hash128> UnlistedUnwanted(Map& map, SortedHashArray& wanted, SortedHashArray& loaded, SortedHashArray& added)
{
    // The hashes are copied out rather than removed during the walk, because erasing an entry
    // invalidates the map iterator that stands on it.
    dynamic_array<Hash128> found(kMemTempAlloc);
    // Listed hashes have an entry, so a surplus in the map points to partly loaded ones: 3 entries
    // against 2 listed hashes start the walk.
    if (map.size() == loaded.size() + added.size())
        return found;
    for (const auto& entry : map)
        if (wanted.find(entry.first) == wanted.end() && loaded.find(entry.first) == loaded.end() && added.find(entry.first) == added.end())
            found.push_back(entry.first);
    return found;
}

// Accepts a hash that is missing from the map or from either list. The entry is erased before hash
// is read again for the lists, so hash must not refer to the map's own key.
template<class Map>
void RemoveEntry(Map& map, SortedHashArray& loaded, SortedHashArray& added, const Hash128& hash)
{
    typename Map::iterator found = map.find(hash);
    if (found != map.end())
    {
        // The entry types have no destructor that frees their pointers, so erasing without Release
        // would leak the data.
        found->second.Release();
        map.erase(found);
    }
    Unlist(loaded, hash);
    Unlist(added, hash);
}

// Removes every loaded entry that wanted does not hold, then the unlisted ones it does not hold.
template<class Map>
void Purge(Map& map, SortedHashArray& loaded, SortedHashArray& added, SortedHashArray& wanted)
{
    HashListChangeSet changes(kMemTempAlloc);
    // The differences are collected beforehand, because RemoveEntry takes hashes out of loaded
    // during the loop.
    if (ComputeHashListDifference(loaded, wanted, changes) != 0)
        for (const Hash128& hash : changes.onlyInCurrent)
            RemoveEntry(map, loaded, added, hash);
    for (const Hash128& hash : UnlistedUnwanted(map, wanted, loaded, added))
        RemoveEntry(map, loaded, added, hash);
}
}

RadiosityDataManager::~RadiosityDataManager()
{
    // Walks the maps, not the lists, so partly loaded entries are released too.
    for (auto& entry : m_Systems)
        entry.second.Release();
    for (auto& entry : m_ProbeSets)
        entry.second.Release();
}

bool RadiosityDataManager::AddInputWorkspace(const TolvaStr& dataFolder, const Hash128& hash)
{
    ProfilerAutoSample sample(&gAddInputWorkspace);
    return LoadMember(m_Systems, dataFolder, hash, &RadiosityData::inputWorkspace, ReadInputWorkspaceFile);
}

bool RadiosityDataManager::AddVisibilityData(const TolvaStr& dataFolder, const Hash128& hash)
{
    ProfilerAutoSample sample(&gAddVisibilityData);
    return LoadMember(m_Systems, dataFolder, hash, &RadiosityData::visibilityData, ReadVisibilityDataFile);
}

bool RadiosityDataManager::AddAlbedoData(const TolvaStr& dataFolder, const Hash128& hash)
{
    ProfilerAutoSample sample(&gAddAlbedoData);
    return LoadMember(m_Systems, dataFolder, hash, &RadiosityData::albedoWorkspace, ReadAlbedoWorkspaceFile);
}

bool RadiosityDataManager::AddRadiosityData(const TolvaStr& dataFolder, const Hash128& hash)
{
    ProfilerAutoSample sample(&gAddRadiosityData);
    // A missing core returns at once: this call has stored nothing, and members loaded earlier
    // into the entry stay.
    if (!LoadMember(m_Systems, dataFolder, hash, &RadiosityData::radSystemCore, ReadRadSystemCoreFile))
        return false;
    if (!LoadMember(m_Systems, dataFolder, hash, &RadiosityData::rgbxTexture, ReadRGBXTextureFile) ||
        !LoadMember(m_Systems, dataFolder, hash, &RadiosityData::chartMask, ReadChartMaskFile))
    {
        // Takes the input workspace and visibility data along if they were loaded before. The
        // condition above stops at the first failure, so after a missing texture the chart mask is
        // not read.
        RemoveSystem(hash);
        return false;
    }
    m_AddedSystems.push_back(hash);
    return true;
}

bool RadiosityDataManager::AddProbeSetData(const TolvaStr& dataFolder, const Hash128& hash)
{
    if (!LoadMember(m_ProbeSets, dataFolder, hash, &ProbeSetData::radProbeSetCore, ReadRadProbeSetCoreFile))
        return false;
    if (!LoadMember(m_ProbeSets, dataFolder, hash, &ProbeSetData::positions, ReadProbeSetPositionsFile))
    {
        RemoveProbeSet(hash);
        return false;
    }
    m_AddedProbeSets.push_back(hash);
    return true;
}

// The pointer stays valid while other systems are added or removed, since std::map does not move
// its nodes; removing this hash ends it.
RadiosityData* RadiosityDataManager::GetRadiosityData(const Hash128& hash)
{
    SystemMap::iterator found = m_Systems.find(hash);
    return found != m_Systems.end() ? &found->second : nullptr;
}

ProbeSetData* RadiosityDataManager::GetProbeSetData(const Hash128& hash)
{
    ProbeSetMap::iterator found = m_ProbeSets.find(hash);
    return found != m_ProbeSets.end() ? &found->second : nullptr;
}

void RadiosityDataManager::RemoveSystem(const Hash128& hash)
{
    RemoveEntry(m_Systems, m_LoadedSystems, m_AddedSystems, hash);
}

void RadiosityDataManager::RemoveProbeSet(const Hash128& hash)
{
    RemoveEntry(m_ProbeSets, m_LoadedProbeSets, m_AddedProbeSets, hash);
}

void RadiosityDataManager::CommitAdded()
{
    AppendAll(m_AddedSystems, m_LoadedSystems);
    AppendAll(m_AddedProbeSets, m_LoadedProbeSets);
}

void RadiosityDataManager::PurgeSystems(SortedHashArray& wanted)
{
    ProfilerAutoSample sample(&gPurgeSystems);
    Purge(m_Systems, m_LoadedSystems, m_AddedSystems, wanted);
}

void RadiosityDataManager::PurgeProbeSets(SortedHashArray& wanted)
{
    ProfilerAutoSample sample(&gPurgeProbeSets);
    Purge(m_ProbeSets, m_LoadedProbeSets, m_AddedProbeSets, wanted);
}

void RadiosityDataManager::FreeAllDynamicBuffers()
{
    for (auto& entry : m_Systems)
        entry.second.FreeDynamicBuffers();
}
