#!/usr/bin/env python3
# The expected lines of expected.txt. Both curves are linear (their slopes equal the rise over
# the clip's 2 s): Body at (0, 1 + t / 2, 0), Body/Arm at (0.5 + t / 2, 0, 0) under it, no
# rotation. Frame n is evaluated at t = (n + 1) / 30. "Arm" stands for the node Arm: Body's
# position plus its own; "Skin" for Body (its mesh's root bone); "Prop" names no node and stays.
for n in (14, 29):
    t = (n + 1) / 30.0
    body = 1.0 + t / 2.0
    arm = 0.5 + t / 2.0
    print("frame %d: Arm %.3f %.3f 0.000, Skin 0.000 %.3f 0.000, Prop 0.000 0.000 3.000" % (n, arm, body, body))
