#!/usr/bin/env python3
# The expected lines of expected.txt, from the clip Assets/Walk.anim and the script's calls.
#
# Look-at (the rig of ../AnimatorHumanoid/TestData/rig.py, no eyes: the head looks along its -y
# from its own place, straight down while it stands unturned). Frame 0 turns nothing and takes the
# point a metre below and ahead of the head, 45 degrees off its look. The script form passes
# weight x body, weight x head and weight x eyes, and the clamp; SetLookAtWeight(w) means body 0,
# head 1, eyes 0, clamp 0.5 (a cone of 90 degrees, wider than the 45 asked). A head weight of 1
# turns the head onto the point; weights that are all 0 leave it. (0.5, 1, 0.5, 0, 0.7) passes
# 0.5, 0.25, 0 and 0.7: the same as (1, 0.5, 0.25, 0, 0.7), not (1, 1, 0.5, 0, 0.7).
#
# Match target: the clip's root stands until 0.5 s, then walks ahead (its own +z) at 1 m/s; it is
# 6 s long, so frame n (evaluated at t = (n + 1) / 30 s) is at normalised time (n + 1) / 180. Each
# evaluation, from its match start on: f = (dt / length) / (target time - now), clamped to 0..1
# (1 once now has reached the target time or the match is completed); the root's own walk to the
# target time, and the match relative to the root this frame's walk predicts, give the
# correction: translation (match - walk) x mask x f, rotation the normalised blend from identity
# towards the match's by rotation weight x f. The root then moves by its walk plus the
# correction, in its own frame. With f = 1 the match ends. Completing a match takes the origin
# as the walk still to go, so the root lands on the match at once, also before its window. A match
# asked for at normalised time s0 with its start already past begins at s0 (then and there); one
# whose window has passed altogether is ignored on this clip, which does not loop. The body stands
# above the root (the clip's "RootT" has no x), so a match of its x and z moves the root alike. The turn reaches the root
# through the motion record's angular velocity: a rotation vector of angle 2 A(sin(a / 2)) and
# back, with the animation core's arcsine A and polynomial sine S.
import math

DT, LENGTH = 1.0 / 30.0, 6.0


def walked(t):                                  # the clip's root motion along its +z by time t
    return max(0.0, t - 0.5)


def rotate(yaw, v):                             # v turned by yaw degrees about +y
    a = math.radians(yaw)
    return (v[0] * math.cos(a) + v[2] * math.sin(a), v[1], -v[0] * math.sin(a) + v[2] * math.cos(a))


def blend_angle(angle, k):                      # normalised blend of identity towards a yaw, by k
    h = math.radians(angle) / 2.0
    return math.degrees(2.0 * math.atan2(k * math.sin(h), 1.0 - k + k * math.cos(h)))


def arcsine(x):                                 # the core's A(x), x >= 0
    return 1.57046 - math.sqrt(1.0 - x) * (1.57046 - 0.202755 * x + 0.0472596 * x * x)


def sine(f):                                    # the core's S(f), f in turns
    return f * (6.2831855 - 41.283184 * f * f + 76.03546 * f ** 4)


def through_motion(angle):                      # a turn in degrees after the motion record
    h = math.radians(abs(angle)) / 2.0
    u = 2.0 * arcsine(math.sin(h)) / (4.0 * math.pi)    # the half angle in turns
    s, c = sine(0.25 - abs(u - 0.25 - round(u - 0.25))), sine(0.25 - abs(u - round(u)))
    return math.copysign(math.degrees(2.0 * math.atan2(s, c)), angle)


def tidy(v):
    return 0.0 if abs(v) < 0.0005 else v


# frame of the call: (position, yaw, mask x, y, z, rotation weight, start, target time)
MATCHES = {20: ((0.4, 0.5, 2.0), 90.0, (1, 0, 1), 1.0, 0.125, 0.3025),
           60: ((1.5, 0.0, 3.05), 90.0, (1, 1, 1), 0.0, 0.3525, 0.5025),
           95: ((3.0, 0.5, 2.0), 180.0, (1, 0, 1), 0.5, 0.5425, 0.7025),
           113: ((4.0, 0.0, 1.0), 0.0, (1, 0, 1), 0.0, 0.75, 0.8025),
           115: ((3.5, 1.2, 1.0), 0.0, (1, 0, 1), 0.0, 115 / 180.0, 0.7525)}
INTERRUPT, COMPLETE = 75, (110, 114)
LOGGED = (20, 35, 53, 59, 74, 75, 80, 101, 110, 113, 114)
BODY_LOGGED = (122, 134, 140)

lines = []
look = {0: 45.0, 1: 0.0, 2: 45.0, 3: 0.0}
for n in range(7):
    if n in look:
        lines.append("frame %d head looks %.1f degrees off the point" % (n, look[n]))
    if n in (5, 6):
        lines.append("frame %d turns as the weights (0.5, 1, 0.5, 0, 0.7): %s" % (n, "True" if n == 5 else "False"))

p, yaw, match = (0.0, 0.0, 0.0), 0.0, None
for n in range(141):
    if n in MATCHES:
        position, target_yaw, mask, weight, start, target = MATCHES[n]
        match = [position, target_yaw, mask, weight, start, target]
    if n == INTERRUPT:
        match = None
    complete = n in COMPLETE
    if n == 115:
        lines.append("frame 115 a match of a window already past: matching False")
    if n == COMPLETE[0]:
        lines.append("frame 110 after InterruptMatchTarget(true): matching %s" % ("True" if match else "False"))
    t = (n + 1) * DT
    now = (n + 1) / 180.0
    step = (0.0, 0.0, walked(t) - walked(t - DT))
    correction, turn = (0.0, 0.0, 0.0), 0.0
    target_position = None
    if match is not None and (now >= match[4] or complete):
        position, target_yaw, mask, weight, start, target = match
        r = target - now
        f = 1.0 if r <= 0.0 or complete else min(1.0, (DT / LENGTH) / r)
        to_go = 0.0 if complete else walked(target * LENGTH) - walked(t)
        predicted = tuple(p[i] + rotate(yaw, step)[i] for i in range(3))
        relative = rotate(-yaw, tuple(position[i] - predicted[i] for i in range(3)))
        walk = (0.0, 0.0, to_go)
        correction = tuple((relative[i] - walk[i]) * mask[i] * f for i in range(3))
        turn = blend_angle(target_yaw - yaw, weight * f)
        if f >= 1.0:
            match = None
    moved = rotate(yaw, tuple(step[i] + correction[i] for i in range(3)))
    p = tuple(p[i] + moved[i] for i in range(3))
    yaw += through_motion(turn)
    if n == 35:
        target_position = tuple(p[i] + rotate(yaw, (0.0, 0.0, walked(0.3025 * LENGTH) - walked(t)))[i] for i in range(3))
    if n in LOGGED:
        lines.append("frame %d root at %.3f %.3f %.3f facing %.1f, matching %s" %
                     (n, tidy(p[0]), tidy(p[1]), tidy(p[2]), tidy(yaw % 360.0), "True" if match else "False"))
    if n in BODY_LOGGED:
        lines.append("frame %d body at x %.3f z %.3f, matching %s" % (n, tidy(p[0]), tidy(p[2]), "True" if match else "False"))
    if target_position:
        lines.append("frame 35 target %.3f %.3f %.3f" % tuple(tidy(v) for v in target_position))
print("\n".join(lines))
