#pragma once

#include "Tools/PlayerDataFolder/Writer/DataFolderWriter.h"

// The sample game the player runs: its global game managers and its scenes. It grows with the
// engine: a subsystem that adds a manager or scene content adds it here.
namespace PlayerDataFolder
{
std::vector<GlobalManager> SampleGlobalManagers();
Scene SampleFirstScene();
DataFolder SampleGame();
// The sample game as the player runs it: SampleGame with the game's script assembly named to the
// scripting manager and a "Player" game object whose script logs from Update for a few frames and
// quits (tests of the scene classes without the scripting runtime load SampleGame).
DataFolder SampleGameWithScripts();
}
