#!/usr/bin/env python3
"""A separate single-precision model of the tree wind, its wind manager and a Tree drawn once a
frame, written from the wind model's formulas (not from the engine's code). It prints the lines
the TreeWind scenario logs: a pine with a wind asset under a directional zone of strength 1 along
+z, the game stepping 0.1 s a frame (a capture frame rate of 10).

Every float operation is rounded to single precision as the engine computes it (no fused
multiply-adds); times are doubles. Run: python3 Runtime/Terrain/TestData/wind.py
"""
import math
import struct
from decimal import Decimal, ROUND_HALF_UP


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def add(a, b): return f32(a + b)
def sub(a, b): return f32(a - b)
def mul(a, b): return f32(a * b)
def div(a, b): return f32(a / b)


def vmul(v, s): return [mul(c, s) for c in v]
def vadd(a, b): return [add(x, y) for x, y in zip(a, b)]
def dot(a, b): return add(add(mul(a[0], b[0]), mul(a[1], b[1])), mul(a[2], b[2]))
def magnitude(v): return f32(math.sqrt(dot(v, v)))


def normalize_or_zero(v):
    length = magnitude(v)
    return [div(c, length) for c in v] if length > 0 else [0.0, 0.0, 0.0]


def smoothstep(x):
    return mul(mul(sub(3.0, mul(2.0, x)), x), x)


def sample(curve, s):
    f = mul(s, 9.0)
    i = int(f)
    j = i + 1
    if j >= 10:
        i = j = 9
        frac = 0.0
    elif i < 0:
        i = j = 0
        frac = 0.0
    else:
        frac = sub(f, float(i))
    return add(mul(curve[j], frac), mul(curve[i], sub(1.0, frac)))


def fraction(t, start, end, when_equal):
    if start == end:
        return when_equal
    return f32(min(max((t - start) / (end - start), 0.0), 1.0))


class Wind:
    def __init__(self, oscillation, global_distance, direction_response, strength_response):
        self.oscillation = oscillation
        self.global_distance = global_distance
        self.rd = direction_response
        self.rs = strength_response
        self.strength = 0.0
        self.direction = [1.0, 0.0, 0.0]
        self.last = -1.0
        self.strength_target = 0.0
        self.strength_start = self.strength_end = 0.0
        self.start_strength = 0.0
        self.direction_target = [1.0, 0.0, 0.0]
        self.mid = [1.0, 0.0, 0.0]
        self.direction_start = self.direction_end = 0.0
        self.start_direction = [1.0, 0.0, 0.0]
        self.increments = [0.0] * 10
        self.clocks = [0.0] * 10
        self.vector = [1.0, 0.0, 0.0, 0.0]
        self.distance = 0.0

    def set_direction_and_strength(self, target):
        if target[:3] != self.direction_target:
            self.start_direction = list(self.direction)
            self.direction_target = list(target[:3])
            f = sub(1.0, mul(add(dot(self.direction, self.direction_target), 1.0), 0.5))
            self.direction_start = self.last
            self.direction_end = self.last + add(mul(mul(self.rd, 0.5), sub(1.0, f)), mul(self.rd, f))
            self.mid = normalize_or_zero(vmul(vadd(self.direction_target, self.direction), 0.5))
        if target[3] != self.strength_target:
            self.strength_start = self.last
            d = abs(sub(target[3], self.strength))
            self.start_strength = self.strength
            self.strength_end = self.last + add(mul(mul(self.rs, 0.5), sub(1.0, d)), mul(self.rs, d))
            self.strength_target = target[3]

    def advance(self, enabled, t):
        dt = 0.0 if self.last == -1.0 else f32(t - self.last)
        self.last = t
        if not enabled:
            self.vector = [1.0, 0.0, 0.0, 0.0]
            self.distance = 0.0
            return
        x = fraction(t, self.direction_start, self.direction_end, 1.0)
        y = add(mul(0.5, smoothstep(x)), mul(0.5, x))
        if y < 0.5:
            a = mul(2.0, y)
            direction = vadd(vmul(self.mid, a), vmul(self.start_direction, sub(1.0, a)))
        else:
            a = mul(2.0, sub(y, 0.5))
            direction = vadd(vmul(self.direction_target, a), vmul(self.mid, sub(1.0, a)))
        self.direction = normalize_or_zero(direction)
        s = smoothstep(fraction(t, self.strength_start, self.strength_end, 0.0))
        self.strength = add(mul(self.start_strength, sub(1.0, s)), mul(self.strength_target, s))
        clamped = min(max(self.strength, 0.0), 1.0)
        for k in range(10):
            self.increments[k] = mul(sample(self.oscillation[k], clamped), dt)
            self.clocks[k] = add(self.clocks[k], self.increments[k])
        self.vector = self.direction + [clamped]
        self.distance = sample(self.global_distance, clamped)


def target_from(v, wind):
    length = magnitude(v)
    if length > 1e-6:
        return [div(c, length) for c in v] + [length]
    return list(wind.direction_target) + [0.0]


def text(x):
    """A float as the scenario's script writes it: seven significant digits, then five places."""
    return str(Decimal('%.7g' % x).quantize(Decimal('0.00001'), rounding=ROUND_HALF_UP)).replace('-0.00000', '0.00000')


def tree_wind_scenario(frames=12):
    oscillation = [[float(k + 1 + i) for i in range(10)] for k in range(10)]
    distance = [0.0] * 9 + [f32(0.9)]
    wind = Wind(oscillation, distance, 2.0, 4.0)
    global_wind = [0.0, 0.0, 1.0]           # one directional zone of main strength 1 along +z
    last_update = 0.0
    wind.advance(False, last_update)        # registered when the asset wakes: at rest
    needs_update = False
    instance_time = 0.0
    instance_clocks = [0.0] * 10
    sheet = None
    lines = []
    t = 0.0
    for frame in range(1, frames + 1):
        t = t + (1.0 / 10) * 1.0
        now = f32(t)
        # The frame hook, before the scripts' Update.
        if needs_update:
            wind.set_direction_and_strength(target_from(global_wind, wind))
            wind.advance(True, now)
            needs_update = False
        else:
            wind.last = now
        last_update = now
        # The script reads what the last frame's rendering left.
        if sheet is None:
            lines.append('frame %d time %s: not drawn yet' % (frame, text(now)))
        else:
            vector, distance, clocks = sheet
            lines.append('frame %d time %s: enabled 1.00000 vector %s global distance %s'
                         % (frame, text(now), ' '.join(text(c) for c in vector), text(distance)))
            lines.append('frame %d clocks %s' % (frame, ' '.join(text(c) for c in clocks)))
        # Rendering: the tree asks for its wind (flagging the shared one) and fills its block.
        needs_update = True
        if instance_time != last_update:
            instance_time = last_update
            instance_clocks = [add(c, i) for c, i in zip(instance_clocks, wind.increments)]
        sheet = (list(wind.vector), wind.distance, list(instance_clocks))
    return lines


if __name__ == '__main__':
    print('\n'.join(tree_wind_scenario()))
