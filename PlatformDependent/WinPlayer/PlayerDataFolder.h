#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The player's data folder: found once, kept for the process.

// Whether the folder holds "globalgamemanagers" or the player data archive "data.tolva3d".
bool     IsPlayerDataFolder(const TolvaStr& path);
// The first player data folder of: the "-datafolder" value, the executable's path without its
// extension plus "_Data", and "DataSource" and "Data" beside the executable; "" when none is.
TolvaStr FindDataFolder(const TolvaStr& executablePath);
// FindDataFolder for the running executable, computed on the first call (after the command line
// is stored).
TolvaStr GetDataFolder();
// The data folder's "Mono" folder with "x86_64" appended when that exists, else with "x86"
// appended when that exists, else the "Mono" folder itself.
TolvaStr GetMonoFolder();
