#!/usr/bin/env python3
# Expected values of the particle curve tests, computed here from the formulas alone (Hermite
# span coefficients, the integrals and the random draw), in double precision: the tests compare
# with a tolerance of 1e-5. Run: python3 Runtime/ParticleSystem/TestFixtures/CurveGoldens.py
import math


def span(k0, k1):
    """Cubic coefficients (a, b, c, d) of the Hermite span from key k0 to k1 (time, value, inSlope, outSlope)."""
    dt = max(k1[0] - k0[0], 0.0001)
    m0 = k0[3] * dt
    m1 = k1[2] * dt
    dv = k1[1] - k0[1]
    return ((m0 + m1 - 2 * dv) / dt ** 3, (3 * dv - 2 * m0 - m1) / dt ** 2, k0[3], k0[1])


def cubic(s, x):
    a, b, c, d = s
    return ((a * x + b) * x + c) * x + d


def integral(s, x):
    a, b, c, d = s
    return x * ((((a / 4) * x + b / 3) * x + c / 2) * x + d)


def double_integral(s, x):
    a, b, c, d = s
    return x * x * ((((a / 20) * x + b / 12) * x + c / 6) * x + d / 2)


def random_value(seed):
    m = 0xFFFFFFFF
    t = (seed ^ (seed << 11)) & m
    w = seed
    for _ in range(3):
        w = (w * 1812433253 + 1) & m
    return ((t ^ (t >> 8) ^ w ^ (w >> 19)) & 0x7FFFFF) / 8388607.0


# Three keys split at 0.3: (0, 0, 0, 0), (0.3, 1, 0, 0), (1, 0.5, 0, 0), times multiplier 2.
keys = [(0, 0, 0, 0), (0.3, 1, 0, 0), (1, 0.5, 0, 0)]
s0, s1 = span(keys[0], keys[1]), span(keys[1], keys[2])
print("split: f(0.15) =", 2 * cubic(s0, 0.15), " f(0.3) =", 2 * cubic(s0, 0.3), " f(0.65) =", 2 * cubic(s1, 0.35))
# Its integral from 0 to t, piecewise.
print("split: F(0.3) =", 2 * integral(s0, 0.3), " F(1) =", 2 * (integral(s0, 0.3) + integral(s1, 0.7)))
print("split: G(1) =", 2 * (double_integral(s0, 0.3) + double_integral(s1, 0.7) + 0.7 * integral(s0, 0.3)))

# A hump: (0, 0, 0, 4) to (1, 0, -4, 0): 4t - 4t^2 over [0, 1]; largest value 1 at t = 0.5,
# largest integral at t = 1: 2 - 4/3.
hump = span((0, 0, 0, 4), (1, 0, -4, 0))
print("hump: coefficients", hump, " f(0.5) =", cubic(hump, 0.5), " F(1) =", integral(hump, 1.0))

# Keys at 0.2 (value 1) and 0.7 (value 3), flat: lead-in 1 up to 0.2, the span, tail 3 to 1.01.
mid = span((0.2, 1, 0, 0), (0.7, 3, 0, 0))
F = lambda t: t * 1 if t <= 0.2 else (0.2 + integral(mid, t - 0.2) if t <= 0.7 else 0.2 + integral(mid, 0.5) + 3 * (t - 0.7))
print("lead-in: F(0.1) =", F(0.1), " F(0.45) =", F(0.45), " F(1) =", F(1.0))

# A linear curve t (slopes 1) times 2: the integral t^2 and the double integral t^3 / 3.
print("linear: F(0.5) =", 0.5 ** 2, " G(0.5) =", 0.5 ** 3 / 3, " G(1) =", 1.0 / 3)

# Per-particle random values.
for seed in (0, 1, 12345, 0x96AA4DE3 + 7):
    print("random", seed & 0xFFFFFFFF, "=", repr(random_value(seed & 0xFFFFFFFF)))

# Colour blend by k = 128: min + floor((max - min) * k / 256).
lo, hi = (10, 20, 30, 40), (110, 20, 0, 255)
print("blend", tuple(l + math.floor((h - l) * 128 / 256) for l, h in zip(lo, hi)))
