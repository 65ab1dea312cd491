#!/usr/bin/env python3
# The log lines of expected.txt, from the figure of ../AnimatorHumanoid (TestData/scene.py) and
# the clip Assets/Reach.anim. Its muscle "Right Arm Down-Up" m is linear, 0.5 per second over the
# clip's 2 s; the clip does not loop, so a time past its end samples the end (m = 1). The right
# upper arm has no muscle axes: it turns by the rotation (0, 0, m, 1) normalised, 2 atan(m) about
# its z axis. The forearm and hand stay unrotated, their offsets from the upper arm adding up to
# (0.52, 0, 0), so in the shoulder's frame the hand is at the upper arm's offset (0.13, 0, 0) plus
# (0.52 cos a, 0.52 sin a, 0); the upper arm's local rotation is (0, 0, sin a/2, cos a/2). The left arm has no curve: its hand stays at (-0.27 - 0.25, 0, 0)
# from its upper arm (the lower arm's -0.01 in z and the hand's 0.01 cancel). The root is not
# written. A clip without a muscle clip puts the figure in its own pose: the arm straight (a = 0).
import math


def line(what, m):
    a = 2.0 * math.atan(m)
    right = (0.13 + 0.52 * math.cos(a), 0.52 * math.sin(a), 0.0)
    turn = (0.0, 0.0, math.sin(a / 2.0), math.cos(a / 2.0))
    return ("%s: right upper arm turned %.3f %.3f %.3f %.3f, right hand from its shoulder %.3f %.3f %.3f, "
            "left hand from its upper arm -0.520 0.000 0.000, root at 0.000 0.000 0.000" % ((what,) + turn + right))


print("exit 0")
for t in (0.5, 1.5, 3.0):
    print(line("Reach at %.1f s" % t, 0.5 * min(t, 2.0)))
print(line("a clip without muscles", 0.0))
