#pragma once

// The engine's start-up in two halves around the creation of the window, and its shutdown in a
// fixed order. Each step that needs a subsystem runs once that subsystem exists; the order here is
// the order they run in. Main thread only.

#include "Runtime/Utilities/TolvaString.h"

// Before any window exists: the data folder becomes the current folder, the persistent manager
// is made (with the built-in resource files mapped), the engine's services
// start, every class and module registers, the player data archive of mountFolder is mounted,
// "globalgamemanagers" must exist and its settings managers load (once the persistent manager
// reads files). False (printed, a load error also in the error text) when they are missing or
// fail to load.
bool PlayerInitEngineNoGraphics(const TolvaStr& dataFolder, const TolvaStr& mountFolder);
// After the window exists: the graphics device and the job system, then the rest of the global
// game managers with "globalgamemanagers.assets". False (with the cause in the error text) when
// either fails.
bool PlayerInitEngineGraphics(int unused);

// Maps the built-in resource files for the persistent manager: "library/tolva default resources"
// to "Resources/tolva default resources" of the data folder, "resources/tolva_builtin_extra" to
// "Resources/tolva_builtin_extra".
void RegisterBuiltinResourceFiles(const TolvaStr& dataFolder);
// The services, classes and modules, the screen manager (of the registered factory) and the
// display table; always true.
bool InitializeEngineNoGraphics();
// Once per process (a later call returns true at once): the version line, the graphics device
// device selection makes (false when a device exists already or none can be made), the job queue "Tolva Job System", the
// class post-initialisation, then the graphics-initialised callbacks.
bool InitializeEngineGraphics(int unused);
// Whether InitializeEngineGraphics completed and CleanupEngine has not undone it.
bool IsGraphicsInitialized();
// Forces the renderer kind device selection tries first (GfxDeviceRenderer; batch mode forces the
// null device).
void SetGfxDeviceRendererChoice(int renderer);

// Asks the scripts: sets the quit request and tells them the player quits; false when a script
// cleared the request and the quit is not forced. Without player settings (no managers loaded)
// true at once.
bool PlayerQuit(bool forced);
// PlayerQuit, then everything in order: the quit callbacks, the engine, the scripting runtime,
// the persistent manager and the asynchronous reads. False, with nothing cleaned up and the player running again, when a
// script cancelled the quit.
bool PlayerCleanup(bool forced);
// The objects, the classes and modules, the job system, the screen manager, the log's extra
// printers, the profiler.
void CleanupEngine();
// Deletes every object: the ones that are not game managers first (those without the hide flag
// "don't save" before the others), then the managers of the context slots from the last down to
// slot 1, then the rest (the player settings of slot 0 among them).
void CleanupAllObjects();

// "WindowsPlayer", the platform the editor connection announces.
const char* GetPlayerPlatformName();
