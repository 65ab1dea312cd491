#pragma once

// The end of a frame's particle collisions: each listed system with collision messages on
// switches its event lists and, for each run of events on one body, "OnParticleCollision" goes
// to its game object (with the hit game object) and to the hit game object (with its own).

#include <cstddef>

class ParticleSystem;

// Main thread, after the update jobs. The systems and their events are copied before the first
// message, and objects are not destroyed while the messages go out, so a script that plays,
// stops, clears or destroys systems in its handler changes nothing being walked.
void SendParticleCollisionMessages(ParticleSystem* const* systems, size_t count);
