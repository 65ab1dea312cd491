#pragma once

// The navigation module: registers the navigation classes (the area table, the navigation data
// asset and the scene's navigation settings) with the class registry at start-up.
extern "C" void RegisterModule_AI();
