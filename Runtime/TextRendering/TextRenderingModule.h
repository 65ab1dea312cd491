#pragma once

// The text-rendering module: "RegisterModule_TextRendering" registers the Font class and the
// font's script bindings with the module manager.

extern "C" void RegisterModule_TextRendering();
