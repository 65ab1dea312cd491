/*
 * Starts the first scene in two ways that share one preparation: LoadFirstScene goes through the
 * preload thread and reports success, while LoadFirstSceneAsync hands back the queued operation.
 * PrepareFirstScene does the resets, tests that the scene's file opens and supplies the path, and
 * neither way queues anything if it fails.
 */
#include "Runtime/Preload/FirstSceneLoad.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Preload/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const char kFirstSceneFile[] = "level0";
const char kFirstSharedAssetsFile[] = "sharedassets0.assets";

// Why the first scene's file cannot be read, or "" when it opens.
TolvaStr FirstSceneFileProblem()
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return "no files can be read yet";
    // Held until the error message has been read, so that it belongs to this attempt. There is no
    // return before Unlock.
    persistent->Lock();
    TolvaStr problem;
    if (persistent->GetSerializedFile(kFirstSceneFile) == nullptr)
    {
        problem = persistent->GetLoadErrorMessage(kFirstSceneFile);
        // A failure must not leave this empty, because PrepareFirstScene takes an empty text to
        // mean that the file opened.
        if (problem.empty())
            problem = "the data folder has no such file";
    }
    persistent->Unlock();
    return problem;
}

// Ready for the first scene: the kept objects forgotten and the clocks restarted; false, with
// the error, when "level0" cannot be read. The scene's path under the build settings.
bool PrepareFirstScene(TolvaStr& path)
{
    // This and the clock reset come before the file is tested, so they have taken effect even when
    // the function returns false.
    GetRuntimeSceneManager().ClearDontDestroyOnLoadScene();
    if (TimeManager* time = GetTimeManager())
        time->ResetTime(true);
    const TolvaStr problem = FirstSceneFileProblem();
    if (!problem.empty())
    {
        ErrorString(Format("The first scene '%s' cannot be loaded: %s", kFirstSceneFile, problem.c_str()).c_str());
        return false;
    }
    const BuildSettings* build = GetBuildSettings();
    // Without build settings the path stays empty and the load still goes ahead.
    path = build != nullptr ? build->GetScenePathAtIndex(0) : TolvaStr();
    return true;
}
}

bool LoadFirstScene()
{
    TolvaStr path;
    if (!PrepareFirstScene(path))
        return false;
    return LoadSceneThroughPreloadThread(path, kFirstSceneFile, kFirstSharedAssetsFile, TolvaGUID(), 0,
                                         RuntimeSceneManager::kLoadFirstScene)
        != nullptr;
}

LoadSceneOperation* LoadFirstSceneAsync()
{
    TolvaStr path;
    if (!PrepareFirstScene(path))
        return nullptr;
    LoadSceneOperation* operation = LoadSceneAsync(path, kFirstSceneFile, kFirstSharedAssetsFile, TolvaGUID(), 0,
                                                   RuntimeSceneManager::kLoadFirstScene, false);
    operation->SetAllowSceneActivation(false);
    return operation;
}
