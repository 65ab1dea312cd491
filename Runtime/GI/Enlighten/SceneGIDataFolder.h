#pragma once

// Where a scene's real-time GI data files lie: the scene's folder, "GI", the scene's file name
// without extension ("Assets/Scenes/GI/Main" for "Assets/Scenes/Main.tolva").

#include "Runtime/Utilities/TolvaString.h"

TolvaStr GetSceneGIDataFolder(const TolvaStr& scenePath);
