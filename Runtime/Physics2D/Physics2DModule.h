#pragma once

// The 2D physics module's registration: the world, the IPhysics2D object and the fixed-step hook.
extern "C" void RegisterModule_Physics2D();
