#pragma once

// Two-dimensional gradient noise: improved noise (quintic fade, the twelve edge gradients) in the
// plane z = 0, mirror-symmetric about both axes and repeating every 256 units. Returns raw noise,
// roughly in -1..1, and 0 at every lattice point; callers scale it themselves.
// A coordinate that is infinite or not a number gives 0.
float PerlinNoise2D(float x, float y);
