#pragma once

// The immediate-mode GUI module: "RegisterModule_IMGUI" registers the event script bindings and a
// set-up that makes the GUI state of every display (0 to 7); its cleanup frees them.

extern "C" void RegisterModule_IMGUI();
