#pragma once

// The terrain-physics module: "RegisterModule_TerrainPhysics" registers the terrain collider's
// class, its two script calls, and, at setup, publishes the terrain physics (TerrainInterfaces.h)
// that gives terrain game objects their colliders; cleanup withdraws it.

extern "C" void RegisterModule_TerrainPhysics();
