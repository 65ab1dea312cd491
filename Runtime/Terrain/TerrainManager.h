#pragma once

// The terrain module: "RegisterModule_Terrain" publishes its terrain manager (TerrainInterfaces.h)
// at setup and withdraws it at cleanup.

extern "C" void RegisterModule_Terrain();
