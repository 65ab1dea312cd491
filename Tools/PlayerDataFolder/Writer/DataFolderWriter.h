#pragma once

#include "Tools/PlayerDataFolder/Writer/StoredObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// A player data folder described in a few records, and the writer that lays it out:
// "globalgamemanagers" (the manager of context slot i is object i + 1), "globalgamemanagers.assets"
// (its preload data as object 1), and per scene i "level<i>" with "sharedassets<i>.assets" (its
// preload data as object 1).
namespace PlayerDataFolder
{
// The manager-context slots of the global game managers.
enum ManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kMonoManagerSlot = 5,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kBuildSettingsSlot = 10,
    kRuntimeInitializeOnLoadManagerSlot = 19,
};

// One global game manager: the slot it fills, its class and its stored fields.
struct GlobalManager
{
    int slot = 0;
    int16_t classID = 0;
    ObjectData data;
};

// A behaviour on a scene game object: stored with its game object and its enabled flag, then the
// fields its own class adds. A script component also names its script, by its index among the
// scene's scripts; its script reference and name come before those fields (its script fields).
struct SceneBehaviour
{
    int16_t classID = 0;
    bool enabled = true;
    int script = -1;
    ObjectData fields;
};

// A script asset of the scene: a class of an assembly in "Managed".
struct SceneScript
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
};

// A game object with its transform. Its parent is an earlier game object of the scene (by index),
// or -1 for a root; children are stored in the order they are listed.
struct SceneGameObject
{
    std::string name;
    int parent = -1;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float position[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
    uint32_t layer = 0;
    uint16_t tag = 0;
    bool active = true;
    std::vector<SceneBehaviour> behaviours;
};

struct Scene
{
    std::vector<SceneScript> scripts;              // stored first, so that behaviours find them read
    std::vector<SceneGameObject> gameObjects;
};

struct DataFolder
{
    std::vector<GlobalManager> globalManagers;
    std::vector<Scene> scenes;                      // scene i is "level<i>"
};

// Where a scene's objects went: the local identifiers of each script, of each game object, of its
// transform and of its behaviours, in the order described.
struct SceneLayout
{
    std::vector<int64_t> scripts;
    std::vector<int64_t> gameObjects;
    std::vector<int64_t> transforms;
    std::vector<std::vector<int64_t>> behaviours;
};

SerializedFileWriter::File GlobalGameManagersFile(const std::vector<GlobalManager>& managers);
// A file whose object 1 is an empty preload data.
SerializedFileWriter::File PreloadDataFile();
SerializedFileWriter::File SceneFile(const Scene& scene, SceneLayout* layout = nullptr);

// Writes every file of the folder (which must exist); false with the cause in error on failure.
bool WriteDataFolder(const DataFolder& folder, const std::string& path, std::string* error);
}
