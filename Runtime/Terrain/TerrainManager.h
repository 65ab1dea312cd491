#pragma once

// The terrain module: "RegisterModule_Terrain" publishes its terrain manager (TerrainInterfaces.h)
// at setup and withdraws it at cleanup.

class ITerrainManager;

extern "C" void RegisterModule_Terrain();
ITerrainManager& GetTerrainManager();               // the module's manager, made on first use
