#pragma once

// What the bundle loading operations, the manager and the download objects share: the two
// compatibility tests of a bundle built by another engine version, the folder under which a
// bundle's archive is mounted, and the unloading of a bundle's serialized files.

#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/TolvaString.h"

#include <map>
#include <vector>

class AssetBundle;

// The type hashes the running build expects: by engine class ID and by script identifier. The
// build settings fill them when they load; a key a table lacks gives the all-zero hash.
struct BuildSettingsHashes
{
    std::map<int, Hash128>     runtimeClassHashes;
    std::map<Hash128, Hash128> scriptHashes;

    Hash128 GetRuntimeClassHash(int classID) const;
    Hash128 GetScriptHash(const Hash128& scriptIdentifier) const;
};
bool operator<(const Hash128& a, const Hash128& b);   // byte order, for the script table
BuildSettingsHashes& GetBuildSettingsHashes();

// A bundle whose data carries no compatibility mark (0) cannot be used: false with the message.
bool TestAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const TolvaStr& name, TolvaStr& error);
// A loaded serialized file without type trees must store the hashes this build expects for every
// type (scripts first: they have negative keys). A file the persistent manager does not hold
// fails with a message of its own.
bool TestAssetBundleTypeCompatibility(const TolvaStr& path, const TolvaStr& name, TolvaStr& error);

// "CustomAssetBundle…" and "CAB…" name their folder whole; "BuildPlayer…" by the last component
// without extension; anything else has no folder. With a trailing "/", or "".
TolvaStr GetArchiveFolderName(const TolvaStr& nodePath);
// "archive:/" followed by the folder name.
TolvaStr GetArchiveMountPath(const TolvaStr& nodePath);
// A path as bundle lookups compare it: ASCII capitals lower-cased, "\\" turned into "/".
TolvaStr NormalizeBundleLookupPath(const TolvaStr& path);
// The text after the last "/" (the whole path without one), without its extension (from its last ".").
TolvaStr FileNameWithoutExtension(const TolvaStr& path);
// Closes each serialized file and forgets its objects.
void     UnloadStreams(const std::vector<TolvaStr>& paths);
