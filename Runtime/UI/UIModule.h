#pragma once

// The canvas user-interface module: "RegisterModule_UI" registers the canvas renderer, canvas
// group and canvas classes, in that order, and the module's internal calls with the module
// manager.

extern "C" void RegisterModule_UI();
