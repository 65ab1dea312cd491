/*
 * Checks nested, doubly dotted and folderless scene paths; only the last extension goes, so
 * Cave.v2 keeps its dot.
 */
#include "Runtime/GI/Enlighten/SceneGIDataFolder.h"

#include <gtest/gtest.h>

TEST(SceneGIDataFolder, TheGIDataFolderIsTheScenesFolderGIAndItsName)
{
    EXPECT_EQ("Assets/Scenes/GI/Main", GetSceneGIDataFolder("Assets/Scenes/Main.tolva"));
    EXPECT_EQ("Levels/GI/Cave.v2", GetSceneGIDataFolder("Levels/Cave.v2.tolva"));
    EXPECT_EQ("GI/Top", GetSceneGIDataFolder("Top.tolva"));
}
