#pragma once

// The asset describing a set of asset bundles (class 290): their names, which are variants, and
// each one's hash and direct dependencies. It answers queries and loads nothing. Queries never
// change the tables: an index without a name answers "", one without an info answers the
// all-zero hash and no dependencies.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <utility>
#include <vector>

// Tables kept as vectors in stored order but stored as a "set" or a "map".
template<class T>
struct StoredSet : std::vector<T> {};
template<class Key, class Value>
struct StoredMap : std::vector<std::pair<Key, Value>> {};

template<class T>
struct SerializeTraits<StoredSet<T>> : SerializeContainerTraits<StoredSet<T>, T>
{
    static const char*  GetTypeString() { return "set"; }
    static constexpr bool kContiguous = true;
    static void ResizeForRead(StoredSet<T>& data, size_t count, MemLabelId, bool) { data.assign(count, T()); }
};

template<class Key, class Value>
struct SerializeTraits<StoredMap<Key, Value>> : SerializeContainerTraits<StoredMap<Key, Value>, std::pair<Key, Value>>
{
    static const char*  GetTypeString() { return "map"; }
    static constexpr bool kContiguous = true;
    static void ResizeForRead(StoredMap<Key, Value>& data, size_t count, MemLabelId, bool) { data.assign(count, std::pair<Key, Value>()); }
};

struct AssetBundleInfo
{
    Hash128            AssetBundleHash;
    StoredSet<int32_t> AssetBundleDependencies;

    static const char* GetTypeString()  { return "AssetBundleInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class AssetBundleManifest : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(AssetBundleManifest, NamedObject, 290, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AssetBundleManifest(MemLabelId label, ObjectCreationMode mode);

    // Sorted byte-wise; equal names all kept.
    void    GetAllAssetBundles(std::vector<TolvaStr>& names) const;
    void    GetAllAssetBundlesWithVariant(std::vector<TolvaStr>& names) const;
    // The bundle's hash; the all-zero hash and a warning for a name the manifest lacks.
    Hash128 GetAssetBundleHash(const TolvaStr& name) const;
    void    GetDirectDependencies(const TolvaStr& name, std::vector<TolvaStr>& names) const;
    // Every bundle reachable through dependencies (the bundle itself only through a cycle).
    void    GetAllDependencies(const TolvaStr& name, std::vector<TolvaStr>& names) const;
    // The first index (in index order) whose name equals the lower-cased, "/"-separated name; -1.
    int     GetAssetBundleIndex(const TolvaStr& name) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    typedef StoredMap<int32_t, ConstantString>  NameTable;   // ascending index
    typedef StoredMap<int32_t, AssetBundleInfo> InfoTable;   // ascending index

    NameTable            m_AssetBundleNames;
    StoredSet<int32_t>   m_AssetBundlesWithVariant;
    InfoTable            m_AssetBundleInfos;

protected:
    ~AssetBundleManifest() override {}

private:
    const char*            NameOfIndex(int32_t index) const;   // "" when absent
    const AssetBundleInfo* InfoOfIndex(int32_t index) const;   // null when absent
};

// The pair tables are stored as maps ("map" of "pair"); the variant list as a "set".
template<class TransferFunction>
void AssetBundleInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(AssetBundleHash, "AssetBundleHash");
    transfer.Transfer(AssetBundleDependencies, "AssetBundleDependencies");
}

template<class TransferFunction>
void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AssetBundleNames, "AssetBundleNames");
    transfer.Transfer(m_AssetBundlesWithVariant, "AssetBundlesWithVariant");
    transfer.Transfer(m_AssetBundleInfos, "AssetBundleInfos");
}
