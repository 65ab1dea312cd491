// The data builder program building a game folder whose scene holds 10,000 objects (5,000 game
// objects with their transforms, in chains of ten), and, beside it, the engine loading that
// scene through the reading a scene load does (references preallocated, then registered and
// awoken), here all on the benchmark's thread.

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/Serialize/Persistence/LoadProgress.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// One generated game folder serves both benchmarks: it is written on first use, turned into a data
// folder by the builder in a child process, and removed at exit. The load benchmark builds the
// data only if it is not there yet, then in each iteration reads the scene, registers and awakes
// its objects, and clears them away untimed so the next iteration starts over.
const int kGameObjects = 5000;

// A fresh folder holding the game folder; removed at exit.
struct BenchmarkGame
{
    std::string root;
    std::string game;
    std::string data;

    BenchmarkGame()
    {
        char pattern[] = "/tmp/tolva-builder-bench-XXXXXX";
        // mkdtemp replaces the X characters in the array itself, so the pattern afterwards holds
        // the real path. If it fails, a fixed folder name is used.
        root = mkdtemp(pattern) != nullptr ? pattern : "/tmp/tolva-builder-bench";
        game = root + "/Game";
        data = root + "/Data";
        std::filesystem::create_directories(game + "/Scenes");
        // The unnamed stream is closed at the end of this statement. The scene's stream closes
        // when the constructor returns, so both files are complete before a build can read them.
        std::ofstream(game + "/game.json") << "{\"scenes\": [\"Main\"]}";
        std::ofstream scene(game + "/Scenes/Main.json");
        scene << "{\"objects\": [\n";
        for (int i = 0; i < kGameObjects; ++i)
        {
            // Identifiers run from 1 with no gaps: object 0 gets 1 and 2, object 4 gets 9 and 10,
            // and the last pair is 9999 and 10000. Zero is left free to mean no object.
            const int gameObject = 2 * i + 1, transform = 2 * i + 2;
            // Chains follow from the last digit: objects 10 to 19 form one, with 10 as its root
            // and 19 as its leaf. Transform identifiers step by 2, so object 14, with transform
            // 30, has father 28 and child 32. This root is a flag that hides the member holding
            // the path.
            const bool root = i % 10 == 0, leaf = i % 10 == 9;
            scene << (i != 0 ? ",\n" : "") << "{\"class\": \"GameObject\", \"id\": " << gameObject << ", \"m_Name\": \"Object " << i
                  << "\", \"m_Component\": [{\"second\": {\"fileID\": " << transform << "}}]},\n"
                  << "{\"class\": \"Transform\", \"id\": " << transform << ", \"m_GameObject\": {\"fileID\": " << gameObject << "}, "
                  << "\"m_LocalPosition\": {\"x\": " << i << ", \"y\": 1.5, \"z\": -2}, "
                  << "\"m_Father\": {\"fileID\": " << (root ? 0 : transform - 2) << "}, \"m_Children\": ["
                  << (leaf ? "" : "{\"fileID\": " + std::to_string(transform + 2) + "}") << "]}";
        }
        scene << "\n]}\n";
    }
    ~BenchmarkGame()
    {
        std::error_code code;
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::filesystem::remove_all(root, code);
    }

    // Runs the builder as a separate program and reports true only if it started, ended by itself
    // and returned 0.
    bool Build() const
    {
        const pid_t child = fork();
        if (child == 0)
        {
            // The child leaves through _exit, here and below, so it does not run the exit handlers
            // inherited from the parent. One of those destroys the shared game and would delete
            // the folder still in use.
            if (std::freopen("/dev/null", "w", stdout) == nullptr)
                _exit(126);
            // execl returns only on failure, which the 127 below reports. The cast on the last
            // argument matters, because a variadic call needs a null of pointer type to end the
            // list.
            execl(TOLVA_DATA_BUILDER, TOLVA_DATA_BUILDER, game.c_str(), data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        // The tests run left to right: a failed fork gives -1 and never reaches waitpid, and a
        // child killed by a signal counts as a failure.
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// The game is written on the first call and shared by all later ones; being static, it is
// destroyed at normal exit, which removes its folder.
BenchmarkGame& Game()
{
    static BenchmarkGame game;
    return game;
}

void BM_BuildTenThousandObjectScene(benchmark::State& state)
{
    for (auto _ : state)
    {
        if (!Game().Build())
        {
            state.SkipWithError("the data builder failed");
            return;
        }
    }
    // The factor of 2 counts a transform with every game object, 10,000 objects a build.
    state.SetItemsProcessed(state.iterations() * 2 * kGameObjects);
}
// The builder works in another process, whose CPU time is not this thread's, so only the wall
// clock shows its cost.
BENCHMARK(BM_BuildTenThousandObjectScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// The loaded scene destroyed the way a scene is emptied: each root game object with its
// hierarchy.
void DestroySceneObjects()
{
    // The identifiers are gathered before anything is destroyed, so the loop does not walk a set
    // that it is changing.
    dynamic_array<int> gameObjects(kMemTempAlloc);
    Object::FindInstanceIDsOfType(Tolva::GameObject::GetClassIDStatic(), gameObjects);
    for (int instanceID : gameObjects)
    {
        // Looked up afresh each time, because an object further down the list may already have
        // gone with its root; the null test passes over those.
        Object* object = Object::IDToPointer(instanceID);
        const Transform* transform = object != nullptr ? static_cast<Tolva::GameObject*>(object)->QueryComponentTransform() : nullptr;
        // Only parentless objects are destroyed directly. The scene has 500 of them, and each
        // takes its chain of ten along.
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectHighLevel(object, true);
    }
}

void BM_LoadTenThousandObjectScene(benchmark::State& state)
{
    // The library may call this function several times to settle on an iteration count. The
    // static's initialiser runs once per process, so the engine and read manager are started just
    // once.
    static const bool started = (GameBuilder::InitializeBuilderEngine(), CreateAsyncReadManager(), true);
    (void)started;
    // Data left by the build benchmark is reused; when this benchmark runs alone, it builds its
    // own, outside the timing.
    if (!std::filesystem::exists(Game().data + "/level0") && !Game().Build())
    {
        state.SkipWithError("the data builder failed");
        return;
    }
    std::vector<int64_t> stored;
    // These are the identifiers written into the scene, 1 to 10,000, so the load asks for every
    // object in it.
    for (int i = 1; i <= 2 * kGameObjects; ++i)
        stored.push_back(i);
    const TolvaStr scenePath = "level0";
    PathNamePersistentManager* manager = new PathNamePersistentManager(Game().data.c_str());
    for (auto _ : state)
    {
        // Same length as the stored identifiers and zeroed for each iteration; the load fills it,
        // and the entries to activate are then taken by these IDs.
        std::vector<int> instanceIDs(stored.size(), 0);
        AwakeFromLoadQueue queue(kMemSerialization);
        {
            LoadProgress progress;
            // The manager stays locked from the load until its activation entries have been taken,
            // so both belong to the same uninterrupted step.
            manager->Lock();
            manager->LoadFileCompletelyThreaded(scenePath, stored.data(), instanceIDs.data(), int(stored.size()), true, progress);
            manager->TakeActivationEntries(instanceIDs.data(), int(instanceIDs.size()), queue);
            manager->Unlock();
        }
        // Registration comes first so that the objects can be found by instance ID when awaking
        // begins. The manager's lock has already been let go.
        queue.RegisterInstanceIDs();
        queue.AwakeFromLoadAfterPersistentLoad();
        // Checking and clearing are not part of a load, so they are left out of the time.
        state.PauseTiming();
        if (Object::GetLoadedObjectCount() < 2 * kGameObjects)
            state.SkipWithError("objects missing");
        // Closing the stream and forgetting the file's mappings makes the next iteration open and
        // map the scene anew, and destroying the objects keeps them from piling up between
        // iterations.
        manager->UnloadStream(scenePath);
        manager->ForgetFileMappings(scenePath);
        DestroySceneObjects();
        state.ResumeTiming();
    }
    // The manager serves all iterations and is deleted only once the loop is over.
    delete manager;
    state.SetItemsProcessed(state.iterations() * 2 * kGameObjects);
}
BENCHMARK(BM_LoadTenThousandObjectScene)->Unit(benchmark::kMillisecond)->UseRealTime();
}
