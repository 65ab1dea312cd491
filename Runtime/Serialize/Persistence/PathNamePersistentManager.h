#pragma once

#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include <map>
#include <vector>

// The persistent manager whose streams are named by path. Paths that differ only in ASCII letter
// case share one stream index and keep the form first given; indices start at 0, are dense and
// never reused.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(const TolvaStr& dataFolder);
    ~PathNamePersistentManager() override;

    int                   FileIdentifierToStreamIndex(ExternalFileReference reference, bool create) override; // the path only
    int                   PathToStreamIndex(const TolvaStr& path, bool create) override;
    TolvaStr              StreamIndexToPath(int streamIndex) override;          // "" for an index not handed out
    ExternalFileReference StreamIndexToFileIdentifier(int streamIndex) override; // the path, type 0, zero GUID

private:
    std::map<TolvaStr, int> m_PathToIndex;  // lower-cased path
    std::vector<TolvaStr>   m_Paths;        // as first given, by index
};

// The player's entry points: creates the global PathNamePersistentManager, resolving relative
// paths inside dataFolder (nothing when one exists), and destroys it, then the asynchronous read
// manager.
void InitPathNamePersistentManager(const TolvaStr& dataFolder);
void CleanupPersistentManager();
