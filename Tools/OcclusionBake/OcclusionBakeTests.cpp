/*
 * Runs Bake on small descriptions and on the scenario folders, then reads its JSON line back to
 * judge it. Where the geometry matters, the m_PVSData bytes are also loaded as an Umbra tome, so
 * cells and gates are checked in the form the library gives them. The scenario test compares a new
 * bake with the SceneSettings object stored in each scene, so a change in the baker's output fails
 * there until the scenes are baked again. The remaining checks expect a refusal and look for part
 * of its reason.
 */
#include "Tools/OcclusionBake/OcclusionBake.h"

#include "External/Umbra/UmbraTome.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The rooms meet in the plane z = 10. The renderers' centres lie at z = 5, 15 and 41, so they fall
// in cell 0, cell 1 and no cell. The portal is flat and lies in the shared plane, which is how it
// touches both rooms.
const char* const kTwoRooms = R"({"id": 50,
    "cells": [{"min": [-5, -5, 0], "max": [5, 5, 10]}, {"min": [-5, -5, 10], "max": [5, 5, 20]}],
    "renderers": [{"renderer": {"fileID": 13}, "min": [-1, -1, 4], "max": [1, 1, 6]},
                  {"renderer": {"fileID": 23}, "min": [-1, -1, 14], "max": [1, 1, 16]},
                  {"renderer": {"fileID": 33}, "min": [-1, -1, 40], "max": [1, 1, 42]}],
    "portals": [{"portal": {"fileID": 0}, "min": [-1, -1, 10], "max": [1, 1, 10]}]})";

// The occlusion data of a baked SceneSettings object ("m_PVSData"), loaded; null when it does not load.
Umbra::Tome* LoadBakedTome(const rapidjson::Document& settings)
{
    // The data is a JSON array with one number per byte. RapidJSON asserts when the member is
    // absent or not an array, so callers check first that the bake succeeded.
    std::vector<uint8_t> bytes;
    for (const rapidjson::Value& b : settings["m_PVSData"].GetArray())
        bytes.push_back(uint8_t(b.GetInt()));
    Umbra::TomeStatus status;
    // Callers go by the pointer alone and own the tome: each test deletes it when done.
    return Umbra::Tome::Load(bytes.data(), bytes.size(), status);
}

TEST(OcclusionBake, RoomsRenderersAndPortalsBecomeTheSceneSettingsObject)
{
    std::string out, error;
    ASSERT_TRUE(OcclusionBake::Bake(kTwoRooms, "", out, error)) << error;
    rapidjson::Document settings;
    settings.Parse(out.c_str());
    ASSERT_TRUE(settings.IsObject());
    EXPECT_STREQ("SceneSettings", settings["class"].GetString());
    EXPECT_EQ(50, settings["id"].GetInt());
    ASSERT_EQ(3u, settings["m_PVSObjectsArray"].Size());
    // The objects keep the description's order, so index 1 is the second renderer. The tome's
    // object indices below rely on the same order.
    EXPECT_EQ(23, settings["m_PVSObjectsArray"][1]["fileID"].GetInt());
    ASSERT_EQ(1u, settings["m_PVSPortalsArray"].Size());
    Umbra::Tome* tome = LoadBakedTome(settings);
    ASSERT_NE(nullptr, tome);
    EXPECT_EQ(3, tome->GetObjectCount());
    EXPECT_EQ(0, tome->GetObject(0).cell);
    EXPECT_EQ(1, tome->GetObject(1).cell);
    EXPECT_EQ(-1, tome->GetObject(2).cell);      // outside both rooms
    ASSERT_EQ(1, tome->GetGateCount());
    EXPECT_EQ(3u, tome->GetGate(0).userID);      // after the three objects
    EXPECT_EQ(0u, tome->GetGate(0).cells[0]);
    EXPECT_EQ(1u, tome->GetGate(0).cells[1]);
    delete tome;
}

// A file that cannot be opened gives an empty string, not an error here. For a scene that leaves
// the parsed document a non-object, which the test's IsObject check catches.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each occlusion scenario's scene carries the bake's output: baking its description again gives
// that object.
TEST(OcclusionBake, TheScenariosHoldWhatTheirDescriptionsBakeTo)
{
    // TOLVA_SCENARIOS has to be a string literal, since it is joined to the folder name by literal
    // concatenation.
    for (const std::string& folder : {std::string(TOLVA_SCENARIOS "/OcclusionRooms"), std::string(TOLVA_SCENARIOS "/OcclusionLights"),
                                     std::string(TOLVA_SCENARIOS "/OcclusionPortalScript")})
    {
        std::string out, error;
        const std::string sceneText = ReadText(folder + "/Scenes/Main.json");
        // The scene text already holds an earlier bake's result. That does not feed back into this
        // one, because Bake reads the scene only for its portals.
        ASSERT_TRUE(OcclusionBake::Bake(ReadText(folder + "/OcclusionBake.json"), sceneText, out, error)) << folder << ": " << error;
        rapidjson::Document baked;
        baked.Parse(out.c_str());
        rapidjson::Document scene;
        scene.Parse(sceneText.c_str());
        ASSERT_TRUE(baked.IsObject() && scene.IsObject()) << folder;
        // Points into the scene document, so it must not outlive this turn of the loop.
        const rapidjson::Value* settings = nullptr;
        for (const rapidjson::Value& object : scene["objects"].GetArray())
            if (std::string(object["class"].GetString()) == "SceneSettings")
                settings = &object;
        ASSERT_NE(nullptr, settings) << folder;
        // RapidJSON compares object members by name in any order, but array elements in sequence.
        // A member found on one side only makes the objects unequal, so the stored object may
        // carry nothing extra.
        EXPECT_TRUE(baked == *settings) << "rebake " << folder << "/OcclusionBake.json into its scene";
    }
}

// Without a "portals" list the scene's occlusion portals are the portals: a door 2 x 2 at
// z = 10 (transform at (0, 0, 9), centre (0, 0, 1)), scaled by 2 along x, joins the two rooms; one
// under a parent is refused.
TEST(OcclusionBake, TheScenesOcclusionPortalsBecomeThePortals)
{
    const std::string description = R"({"id": 50,
        "cells": [{"min": [-5, -5, 0], "max": [5, 5, 10]}, {"min": [-5, -5, 10], "max": [5, 5, 20]}],
        "renderers": [{"renderer": {"fileID": 13}, "min": [-1, -1, 4], "max": [1, 1, 6]}]})";
    // The ids tie the three objects together: portal 32 names game object 30, whose component list
    // leads to transform 31.
    const std::string scene = R"({"objects": [
        {"class": "GameObject", "id": 30, "m_Component": [{"second": {"fileID": 31}}, {"second": {"fileID": 32}}]},
        {"class": "Transform", "id": 31, "m_GameObject": {"fileID": 30}, "m_LocalPosition": {"x": 0, "y": 0, "z": 9}, "m_LocalScale": {"x": 2, "y": 1, "z": 1}},
        {"class": "OcclusionPortal", "id": 32, "m_GameObject": {"fileID": 30}, "m_Center": {"x": 0, "y": 0, "z": 1}, "m_Size": {"x": 2, "y": 2, "z": 0}}]})";
    std::string out, error;
    ASSERT_TRUE(OcclusionBake::Bake(description, scene, out, error)) << error;
    rapidjson::Document settings;
    settings.Parse(out.c_str());
    ASSERT_EQ(1u, settings["m_PVSPortalsArray"].Size());
    // The array names the OcclusionPortal component, 32, not its game object, 30.
    EXPECT_EQ(32, settings["m_PVSPortalsArray"][0]["fileID"].GetInt());
    Umbra::Tome* tome = LoadBakedTome(settings);
    ASSERT_NE(nullptr, tome);
    ASSERT_EQ(1, tome->GetGateCount());
    // Along x the half size 1 times the scale 2 gives -2 to 2. Along y it stays -1 to 1. Along z,
    // position 9 plus centre 1 gives 10, with no depth because the size there is 0.
    EXPECT_EQ(Vector3f(-2, -1, 10), tome->GetGate(0).min);
    EXPECT_EQ(Vector3f(2, 1, 10), tome->GetGate(0).max);
    delete tome;

    std::string parented = scene;
    // Replacing zero characters inserts the text. "m_LocalScale" occurs only in the transform, so
    // that object gets the parent. No object 5 exists in the scene: the reference alone is enough
    // for the refusal.
    parented.replace(parented.find("\"m_LocalScale\""), 0, "\"m_Father\": {\"fileID\": 5}, ");
    EXPECT_FALSE(OcclusionBake::Bake(description, parented, out, error));
    EXPECT_NE(std::string::npos, error.find("portal 32 lies under a parent transform")) << error;
}

TEST(OcclusionBake, BadDescriptionsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* description;
        const char* reason;
    };
    // Each reason is only a fragment of the expected message, so the wording around it can change.
    // The last portal spans 5 to 6 on each axis, clear of the single cell at 0 to 1, and so
    // touches none.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"cells": [], "renderers": []})", "no \"id\""},
        {R"({"id": 1, "renderers": []})", "\"cells\" and \"renderers\""},
        {R"({"id": 1, "cells": [{"min": [0, 0], "max": [1, 1, 1]}], "renderers": []})", "cell 0"},
        {R"({"id": 1, "cells": [], "renderers": [{"min": [0, 0, 0], "max": [1, 1, 1]}]})", "renderer 0"},
        {R"({"id": 1, "cells": [{"min": [0, 0, 0], "max": [1, 1, 1]}], "renderers": [],
             "portals": [{"min": [5, 5, 5], "max": [6, 6, 6]}]})", "touches 0 cells"},
    };
    for (const Case& c : cases)
    {
        std::string out, error;
        EXPECT_FALSE(OcclusionBake::Bake(c.description, "", out, error)) << c.description;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    }
}
}
