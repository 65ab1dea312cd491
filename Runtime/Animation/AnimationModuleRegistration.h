#pragma once

// The animation module's entry: registers its classes, and at set-up makes the binding cache and
// publishes its interface (both as the engine's animation interface and as skinning's), which its
// cleanup withdraws.
extern "C" void RegisterModule_Animation();
