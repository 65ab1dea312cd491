#pragma once

// The module's internal calls, one table per bindings file, declared to the scripting runtime at
// start-up. Each entry is the registered name ("TolvaEngine.<Class>::<member>") and its native
// function.

#include <cstddef>
#include <vector>

struct Physics2DInternalCall
{
    const char* name;
    const void* function;
};

struct Physics2DBindingsPart
{
    const Physics2DInternalCall* calls;
    size_t count;
};

template<size_t N>
Physics2DBindingsPart MakePhysics2DBindingsPart(const Physics2DInternalCall (&calls)[N])
{
    return Physics2DBindingsPart{calls, N};
}

Physics2DBindingsPart GetPhysics2DSettingsBindings();   // settings and collision control of Physics2D
Physics2DBindingsPart GetPhysics2DQueryBindings();      // casts and overlaps of Physics2D
Physics2DBindingsPart GetRigidbody2DBindings();
Physics2DBindingsPart GetCollider2DBindings();          // the colliders and PhysicsMaterial2D
Physics2DBindingsPart GetJoint2DBindings();
Physics2DBindingsPart GetEffector2DBindings();          // ConstantForce2D and the effectors

// Every internal call of the module, in registration order.
std::vector<Physics2DInternalCall> GetPhysics2DInternalCalls();
