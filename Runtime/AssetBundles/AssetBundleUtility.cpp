/*
 * Holds the helpers that bundle loading and unloading share: compatibility tests, path rules and
 * the closing of files. The type test looks up expected hashes in the single BuildSettingsHashes
 * instance and compares them with those stored in a serialized file, under the persistent
 * manager's lock. The path functions build on each other: the mount path is the folder name behind
 * a scheme, and some folder names come from FileNameWithoutExtension.
 */
#include "Runtime/AssetBundles/AssetBundleUtility.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
bool BeginsWith(const TolvaStr& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

Hash128 HashOfWords(const uint32_t words[4])
{
    return Hash128FromBytes(words, sizeof(uint32_t) * 4);
}

// Uses find rather than operator[], so looking up an unknown key does not insert it.
Hash128 FindOrZero(const std::map<Hash128, Hash128>& table, const Hash128& key)
{
    auto it = table.find(key);
    return it != table.end() ? it->second : Hash128();
}
}

// std::map needs a strict ordering of its keys; memcmp supplies one over the whole hash.
bool operator<(const Hash128& a, const Hash128& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) < 0;
}

Hash128 BuildSettingsHashes::GetRuntimeClassHash(int classID) const
{
    auto it = runtimeClassHashes.find(classID);
    return it != runtimeClassHashes.end() ? it->second : Hash128();
}

Hash128 BuildSettingsHashes::GetScriptHash(const Hash128& scriptIdentifier) const
{
    return FindOrZero(scriptHashes, scriptIdentifier);
}

BuildSettingsHashes& GetBuildSettingsHashes()
{
    static BuildSettingsHashes hashes;
    return hashes;
}

bool TestAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const TolvaStr& name, TolvaStr& error)
{
    // Clears text left by an earlier failure, so success leaves an empty message.
    error.clear();
    if (bundle.m_RuntimeCompatibility >= 1)
        return true;
    error = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the Tolva runtime. "
                   "Rebuild the AssetBundle to fix this error.", name.c_str());
    return false;
}

// On success error keeps whatever it held before, unlike in the runtime test above.
bool TestAssetBundleTypeCompatibility(const TolvaStr& path, const TolvaStr& name, TolvaStr& error)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
    {
        error = Format("The AssetBundle '%s' could not be loaded because its file '%s' is not loaded.", name.c_str(), path.c_str());
        return false;
    }
    // The file pointer and its type list are used under this lock. The one Unlock is at the end,
    // so the code between must not return early.
    persistent->Lock();
    const SerializedFile* file = persistent->GetSerializedFile(path);
    bool compatible = file != nullptr;
    if (!compatible)
        error = Format("The AssetBundle '%s' could not be loaded because its file '%s' is not loaded.", name.c_str(), path.c_str());
    else if (!file->HasTypeTrees())
    {
        // Reached only for a file without type trees; one that has them passes without any hash
        // comparison.
        const BuildSettingsHashes& expected = GetBuildSettingsHashes();
        for (const auto& type : file->GetTypes())
        {
            // The sign of the key picks the table. A script is looked up by its scriptHash, a
            // class by its ID, and both results are compared with the stored typeHash.
            const bool isScript = type.first < 0;
            const Hash128 want = isScript ? expected.GetScriptHash(HashOfWords(type.second.scriptHash))
                                          : expected.GetRuntimeClassHash(type.first);
            // An unlisted type is expected to have the zero hash, so it passes only if the file
            // stores zero as well.
            if (want == HashOfWords(type.second.typeHash))
                continue;
            error = isScript
                ? Format("The AssetBundle '%s' could not be loaded because it references scripts that are not compatible with the currently loaded ones. "
                         "Rebuild the AssetBundle to fix this error.", name.c_str())
                : Format("The AssetBundle '%s' could not be loaded because it contains run-time classes of incompatible version. "
                         "Rebuild the AssetBundle to fix this error.", name.c_str());
            compatible = false;
            // The first mismatch decides the message; later types are not looked at.
            break;
        }
    }
    persistent->Unlock();
    return compatible;
}

TolvaStr GetArchiveFolderName(const TolvaStr& nodePath)
{
    // The prefix is case-sensitive and needs no dash: "CABINET" gives "CABINET/", while "cab-12"
    // gives no folder.
    if (BeginsWith(nodePath, "CustomAssetBundle") || BeginsWith(nodePath, "CAB"))
        return nodePath + "/";
    if (!BeginsWith(nodePath, "BuildPlayer"))
        return TolvaStr();
    // "BuildPlayer-Level1" and "BuildPlayer-Level1.sharedAssets" both give "BuildPlayer-Level1/",
    // so related nodes share a folder.
    return FileNameWithoutExtension(nodePath) + "/";
}

TolvaStr NormalizeBundleLookupPath(const TolvaStr& path)
{
    TolvaStr result(path);
    for (char& c : result)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return result;
}

TolvaStr FileNameWithoutExtension(const TolvaStr& path)
{
    const size_t slash = path.rfind('/');
    TolvaStr name = slash == TolvaStr::npos ? path : path.substr(slash + 1);
    // The dot is searched after the folders are cut off, so a dot in a folder name does no harm:
    // "a.b/c" gives "c". Just the last extension goes: "x.tar.gz" gives "x.tar".
    const size_t dot = name.rfind('.');
    if (dot != TolvaStr::npos)
        name.erase(dot);
    return name;
}

TolvaStr GetArchiveMountPath(const TolvaStr& nodePath)
{
    return "archive:/" + GetArchiveFolderName(nodePath);
}

void UnloadStreams(const std::vector<TolvaStr>& paths)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return;
    for (const TolvaStr& path : paths)
    {
        persistent->UnloadStream(path);
        persistent->ForgetFileMappings(path);
    }
}
