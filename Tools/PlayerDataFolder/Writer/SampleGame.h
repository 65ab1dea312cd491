#pragma once

#include "Tools/PlayerDataFolder/Writer/DataFolderWriter.h"

// The sample game the player runs: its global game managers and its scenes. It grows with the
// engine: a subsystem that adds a manager or scene content adds it here.
namespace PlayerDataFolder
{
std::vector<GlobalManager> SampleGlobalManagers();
Scene SampleFirstScene();
DataFolder SampleGame();
}
