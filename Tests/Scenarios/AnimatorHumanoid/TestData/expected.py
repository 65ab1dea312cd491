#!/usr/bin/env python3
# The expected lines of expected.txt, from the rig of rig.py and the clip Assets/Reach.anim.
# The right arm: its muscle "Right Arm Down-Up" (m) is linear, 0.5 per second; a bone without
# muscle axes turns by the rotation (0, 0, m, 1) normalised, 2 atan(m) about its z axis. Frame n
# is evaluated at t = (n + 1) / 30. The forearm and hand are unrotated and their offsets from the
# upper arm add up to (0.52, 0, 0), so in the shoulder's frame the hand is at the upper arm's
# offset (0.13, 0, 0) plus (0.52 cos a, 0.52 sin a, 0). The left hand's IK target is reachable
# (0.418 from the upper arm, the arm 0.52 long), so the hand lands on it; the head turns until
# its look axis (-y) points at the look-at point. The left lower leg's local rotation, set to 90
# degrees about x, turns the foot's offset (0, -0.42, -0.01) into (0, 0.01, -0.42) below the
# knee's offset (0, -0.45, 0.01) from the upper leg. The clip's body moves ahead by "RootT.z", 1
# per second and linear: applied as root motion (its feet stay with it, so no pivot correction)
# the character's root is at z = t.
import math

for n in (14, 29):
    a = 2.0 * math.atan(0.5 * (n + 1) / 30.0)
    print("frame %d right hand from its shoulder %.3f %.3f %.3f" % (n, 0.13 + 0.52 * math.cos(a), 0.52 * math.sin(a), 0.0))
    print("frame %d left hand from its upper arm -0.250 -0.300 0.150, off its target 0.000" % n)
    print("frame %d root at 0.000 0.000 %.3f" % (n, (n + 1) / 30.0))
    c, s = math.cos(math.pi / 2), math.sin(math.pi / 2)
    foot = (0.0, -0.42 * c + 0.01 * s, -0.42 * s - 0.01 * c)
    print("frame %d left foot from its upper leg %.3f %.3f %.3f" % (n, 0.0 + foot[0], -0.45 + foot[1], 0.01 + foot[2]))
    print("frame %d head looks 0.0 degrees off the point" % n)
