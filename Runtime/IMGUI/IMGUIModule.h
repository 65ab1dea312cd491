#pragma once

// The immediate-mode GUI module: "RegisterModule_IMGUI" registers the GUI's script bindings and a
// set-up that publishes the module's interface (through which behaviours with OnGUI join the
// dispatch), hooks the development console to the log, fills the player loop's GUI hooks (queued
// input events, each display's repaint) and makes the GUI state of every display (0 to 7); its
// cleanup undoes it, the console first.

extern "C" void RegisterModule_IMGUI();
