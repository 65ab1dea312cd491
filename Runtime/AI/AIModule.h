#pragma once

// The navigation module: registers the navigation classes (the area table and the navigation
// data asset) with the class registry at start-up.
extern "C" void RegisterModule_AI();
