#pragma once

// The 3D physics module: its registration publishes the module's interface object (collision
// records of script messages, the capsule height of primitives, the profiler's counts) at set-up
// and withdraws it at clean-up.

extern "C" void RegisterModule_Physics();
