#pragma once

// The navigation module: registers the navigation classes (the area table, the navigation data
// asset, the agent, the scene's navigation settings, the off-mesh link and the obstacle) and the
// internal calls of their managed classes at start-up.
extern "C" void RegisterModule_AI();
