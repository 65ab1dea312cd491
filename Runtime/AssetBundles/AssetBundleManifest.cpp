/*
 * Answers queries about a described set of asset bundles by turning a name into an index,
 * following indices through the info table, and turning the results back into names. Names are
 * found by a linear scan and indices by binary search, so whoever fills the name and info tables
 * must keep them in ascending index order. Returned name lists replace the caller's old contents
 * and are sorted by name.
 */
#include "Runtime/AssetBundles/AssetBundleManifest.h"

#include "Runtime/AssetBundles/AssetBundleUtility.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ConstantStringTransfer.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <set>

namespace
{
void AddAssetBundleManifestRegistration(void*)
{
    AddCoreClassRegistration(&AssetBundleManifest::RegisterClassCallbacks);
}

InitCleanupRegistration gAssetBundleManifestRegistration(AddAssetBundleManifestRegistration, nullptr);

const int kManifestHideFlags = 61;

// Finds the first entry with the index, or end. With indices 0, 1 and 3, a search for 2 stops at 3
// and the equality check rejects it.
template<class Table>
typename Table::const_iterator FindIndex(const Table& table, int32_t index)
{
    auto it = std::lower_bound(table.begin(), table.end(), index,
                               [](const typename Table::value_type& entry, int32_t key) { return entry.first < key; });
    return it != table.end() && it->first == index ? it : table.end();
}

// Byte-wise ascending; std::string compares its chars as unsigned through char_traits.
void SortNames(std::vector<TolvaStr>& names)
{
    std::sort(names.begin(), names.end());
}
}

AssetBundleManifest::AssetBundleManifest(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // Set on construction, so a manifest later filled by reading has the flags as well.
    SetHideFlagsObjectOnly(kManifestHideFlags);
}

// The pointer belongs to the table entry, so it must not be kept across a change to the table.
const char* AssetBundleManifest::NameOfIndex(int32_t index) const
{
    auto it = FindIndex(m_AssetBundleNames, index);
    return it != m_AssetBundleNames.end() ? it->second.c_str() : "";
}

const AssetBundleInfo* AssetBundleManifest::InfoOfIndex(int32_t index) const
{
    auto it = FindIndex(m_AssetBundleInfos, index);
    return it != m_AssetBundleInfos.end() ? &it->second : nullptr;
}

int AssetBundleManifest::GetAssetBundleIndex(const TolvaStr& name) const
{
    // Only the query is normalized; stored names are compared as they are. "Textures\Rocks"
    // therefore matches a stored "textures/rocks".
    const TolvaStr key = NormalizeBundleLookupPath(name);
    for (const auto& entry : m_AssetBundleNames)
        if (key == entry.second.c_str())
            return entry.first;
    return -1;
}

void AssetBundleManifest::GetAllAssetBundles(std::vector<TolvaStr>& names) const
{
    names.clear();
    for (const auto& entry : m_AssetBundleNames)
        names.push_back(entry.second.c_str());
    SortNames(names);
}

void AssetBundleManifest::GetAllAssetBundlesWithVariant(std::vector<TolvaStr>& names) const
{
    names.clear();
    for (int32_t index : m_AssetBundlesWithVariant)
        names.push_back(NameOfIndex(index));
    SortNames(names);
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const TolvaStr& name) const
{
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
    {
        WarningString(Format("AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.", name.c_str()).c_str());
        return Hash128();
    }
    const AssetBundleInfo* info = InfoOfIndex(index);
    // A name that is listed but has no info gives the default hash without a warning, unlike an
    // unknown name.
    return info != nullptr ? info->AssetBundleHash : Hash128();
}

void AssetBundleManifest::GetDirectDependencies(const TolvaStr& name, std::vector<TolvaStr>& names) const
{
    names.clear();
    const int index = GetAssetBundleIndex(name);
    const AssetBundleInfo* info = index == -1 ? nullptr : InfoOfIndex(index);
    if (info == nullptr)
        return;
    for (int32_t dependency : info->AssetBundleDependencies)
        names.push_back(NameOfIndex(dependency));
    SortNames(names);
}

void AssetBundleManifest::GetAllDependencies(const TolvaStr& name, std::vector<TolvaStr>& names) const
{
    names.clear();
    const int index = GetAssetBundleIndex(name);
    if (index == -1)
        return;
    // The start index is not put in here, so it is listed only if a dependency leads back to it.
    // With 0 needing 1, 1 needing 2 and 2 needing 1, starting at 0 gives {1, 2}, and starting at 1
    // also gives {1, 2}.
    std::set<int32_t> reached;
    std::vector<int32_t> pending(1, index);
    while (!pending.empty())
    {
        const AssetBundleInfo* info = InfoOfIndex(pending.back());
        pending.pop_back();
        // A dependency without an info ends its chain but stays in the result.
        if (info == nullptr)
            continue;
        // An index is queued only when first reached, which ends cycles.
        for (int32_t dependency : info->AssetBundleDependencies)
            if (reached.insert(dependency).second)
                pending.push_back(dependency);
    }
    for (int32_t dependency : reached)
        names.push_back(NameOfIndex(dependency));
    SortNames(names);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AssetBundleManifest)
