/*
 * Describes a small sample game with the records DataFolderWriter stores. SampleGame joins the
 * global managers and one scene; SampleGameWithScripts starts from that result, replaces the
 * scripting manager's data and adds a script with a game object that uses it. Parents and scripts
 * are given by index, so the order of the push_back calls is part of the description.
 */
#include "Tools/PlayerDataFolder/Writer/SampleGame.h"

namespace PlayerDataFolder
{
namespace
{
// The sample game renders on the null device.
const int32_t kNullRendererKind = 4;
// The manager context's slot of the quality settings.
const int kQualitySettingsSlot = 11;
}

std::vector<GlobalManager> SampleGlobalManagers()
{
    // The list has an entry for each of 32 layers, and unnamed ones stay empty; index 8 is the
    // layer the pickup uses below.
    std::vector<std::string> layers(32);
    layers[8] = "Pickups";
    // In slot order: the file lists its objects by ascending identifier.
    std::vector<GlobalManager> managers;
    managers.push_back({kPlayerSettingsSlot, kPlayerSettingsClassID, PlayerSettingsData("Tolva Samples", "Sample Game")});
    managers.push_back({kInputManagerSlot, kInputManagerClassID, DefaultInputManagerData()});
    managers.push_back({kTagManagerSlot, kTagManagerClassID, TagManagerData({"Pickup"}, layers, {{"Default", 0}, {"Foreground", 1}})});
    managers.push_back({kMonoManagerSlot, kMonoManagerClassID, MonoManagerData({}, {"TolvaEngine.dll"})});
    managers.push_back({kTimeManagerSlot, kTimeManagerClassID, DefaultTimeManagerData()});
    managers.push_back({kDelayedCallManagerSlot, kDelayedCallManagerClassID, EmptyManagerData()});
    managers.push_back({kBuildSettingsSlot, kBuildSettingsClassID, BuildSettingsData({"Assets/Scenes/Sample.tolva"}, "0.1.0f1", {kNullRendererKind})});
    managers.push_back({kQualitySettingsSlot, kQualitySettingsClassID, DefaultQualitySettingsData()});
    managers.push_back({kRuntimeInitializeOnLoadManagerSlot, kRuntimeInitializeOnLoadManagerClassID,
                        RuntimeInitializeOnLoadManagerData("Assembly-CSharp.dll", "SampleStartup", {"BeforeFirstScene"}, {"AfterFirstScene"})});
    return managers;
}

Scene SampleFirstScene()
{
    Scene scene;
    SceneGameObject world;
    world.name = "World";
    scene.gameObjects.push_back(world);

    SceneGameObject ground;
    ground.name = "Ground";
    ground.parent = 0;
    // Only x and z grow; y keeps its default of 1.
    ground.scale[0] = ground.scale[2] = 10.0f;
    scene.gameObjects.push_back(ground);

    SceneGameObject pickup;
    pickup.name = "Pickup";
    pickup.parent = 0;
    pickup.position[1] = 1.5f;
    pickup.tag = 20000;     // "Pickup", the first of the game's tags
    pickup.layer = 8;
    scene.gameObjects.push_back(pickup);

    SceneGameObject marker;
    marker.name = "Marker";
    // Index 2 is "Pickup", so the hierarchy is World, Pickup, Marker. Inserting a game object
    // before it would hang the marker on another parent.
    marker.parent = 2;
    marker.position[1] = 0.5f;
    scene.gameObjects.push_back(marker);

    SceneGameObject light;
    light.name = "Sun";
    // A quaternion holds the half angle: sin(22.5 degrees) = 0.3826834 in x and cos(22.5 degrees)
    // = 0.9238795 in w.
    light.rotation[0] = 0.3826834f;     // 45 degrees about x
    light.rotation[3] = 0.9238795f;
    scene.gameObjects.push_back(light);
    return scene;
}

DataFolder SampleGame()
{
    DataFolder folder;
    folder.globalManagers = SampleGlobalManagers();
    folder.scenes.push_back(SampleFirstScene());
    return folder;
}

DataFolder SampleGameWithScripts()
{
    DataFolder folder = SampleGame();
    // The manager is found by slot rather than by position, so SampleGlobalManagers can grow
    // without breaking this.
    for (GlobalManager& manager : folder.globalManagers)
    {
        if (manager.slot == kMonoManagerSlot)
            manager.data = MonoManagerData({}, {"TolvaEngine.dll", "", "Assembly-CSharp.dll"});
    }
    Scene& scene = folder.scenes[0];
    // The scene had no scripts until now, so this one gets index 0, which the player's behaviour
    // names below.
    scene.scripts.push_back({"SampleBehaviour", "", "Assembly-CSharp.dll"});
    SceneGameObject player;
    player.name = "Player";
    player.behaviours.push_back({kMonoBehaviourClassID, true, 0, {}});
    // Added last, so the parent indices of the others stay valid. Stored identifiers do move,
    // because scripts are numbered first: "World" is object 1 in SampleGame and object 2 here.
    scene.gameObjects.push_back(player);
    return folder;
}
}
