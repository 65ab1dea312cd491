#!/usr/bin/env python3
# The expected lines of expected.txt, from the rig of ../AnimatorHumanoid/TestData/rig.py and the
# clips Assets/Stand.anim and Assets/Raise.anim.
#
# Both clips hold the body still: there is no root motion, the animator's root stays at the origin
# and the body's frame is that root, unturned. They hold the foot goals there: the left one at
# (-0.1, -0.85, 0.15), ahead of and above where the standing leg has the foot. "Raise" also holds
# the muscle "Right Arm Down-Up" at 1: a bone without muscle axes turns by 2 atan(m) = 90 degrees
# about its z axis, so the right forearm and hand point up from the upper arm.
#
# A body is placed by its mass centre: the hips go to the root plus the hips' place in the pose
# minus the pose's mass centre, the mass-weighted mean of the bone segment centres (default bone
# masses, over the 19 bones the rig has). The "Arms" layer overrides the whole body at weight 1,
# so the bones follow its pose; the base layer's standing pose gives the mass centre until every
# layer's is asked for, then the raised arm's pose gives it. The unplanted left foot hangs from
# the hips as the rig stands, (-0.1, -0.92, 0) below them; once the base layer's state pins the
# feet, the leg bends to put the foot on its goal (0.77 from the upper leg, the leg 0.87 long).
MASS = {"Hips": 12, "LeftUpperLeg": 10, "RightUpperLeg": 10, "LeftLowerLeg": 4, "RightLowerLeg": 4,
        "LeftFoot": 0.8, "RightFoot": 0.8, "Spine": 2.5, "Chest": 24, "Neck": 1, "Head": 4,
        "LeftShoulder": 0.5, "RightShoulder": 0.5, "LeftUpperArm": 2, "RightUpperArm": 2,
        "LeftLowerArm": 1.5, "RightLowerArm": 1.5, "LeftHand": 0.5, "RightHand": 0.5}
STANDING = {"Hips": (0.0, 1.0, 0.0), "LeftUpperLeg": (-0.1, 0.95, 0.0), "LeftLowerLeg": (-0.1, 0.5, 0.01),
            "LeftFoot": (-0.1, 0.08, 0.0), "RightUpperLeg": (0.1, 0.95, 0.0), "RightLowerLeg": (0.1, 0.5, 0.01),
            "RightFoot": (0.1, 0.08, 0.0), "Spine": (0.0, 1.1, 0.0), "Chest": (0.0, 1.3, 0.0), "Neck": (0.0, 1.5, 0.0),
            "Head": (0.0, 1.6, 0.0), "LeftShoulder": (-0.05, 1.45, 0.0), "LeftUpperArm": (-0.18, 1.45, 0.0),
            "LeftLowerArm": (-0.45, 1.45, -0.01), "LeftHand": (-0.70, 1.45, 0.0), "RightShoulder": (0.05, 1.45, 0.0),
            "RightUpperArm": (0.18, 1.45, 0.0), "RightLowerArm": (0.45, 1.45, -0.01), "RightHand": (0.70, 1.45, 0.0)}


def raised(p):
    # The right upper arm turned 90 degrees about z: (x, y) from it becomes (-y, x).
    q = dict(p)
    top = p["RightUpperArm"]
    for bone in ("RightLowerArm", "RightHand"):
        d = [p[bone][i] - top[i] for i in range(3)]
        q[bone] = (top[0] - d[1], top[1] + d[0], top[2] + d[2])
    return q


def mid(p, a, b):
    return tuple((p[a][i] + p[b][i]) / 2 for i in range(3))


def centres(p):
    # The segment centres of the bones the rig has (Chest, Neck and shoulders all present).
    c = {"Hips": tuple((p["LeftUpperLeg"][i] + p["RightUpperLeg"][i] + p["Spine"][i]) / 3 for i in range(3)),
         "LeftUpperLeg": mid(p, "LeftUpperLeg", "LeftLowerLeg"), "RightUpperLeg": mid(p, "RightUpperLeg", "RightLowerLeg"),
         "LeftLowerLeg": mid(p, "LeftLowerLeg", "LeftFoot"), "RightLowerLeg": mid(p, "RightLowerLeg", "RightFoot"),
         "Spine": mid(p, "Spine", "Chest"),
         "Chest": tuple((p["Chest"][i] + p["Neck"][i] + p["LeftShoulder"][i] + p["RightShoulder"][i]) / 4 for i in range(3)),
         "Neck": mid(p, "Neck", "Head"),
         "LeftShoulder": mid(p, "LeftShoulder", "LeftUpperArm"), "RightShoulder": mid(p, "RightShoulder", "RightUpperArm"),
         "LeftUpperArm": mid(p, "LeftUpperArm", "LeftLowerArm"), "RightUpperArm": mid(p, "RightUpperArm", "RightLowerArm"),
         "LeftLowerArm": mid(p, "LeftUpperArm", "LeftHand"), "RightLowerArm": mid(p, "RightLowerArm", "RightHand")}
    for bone in ("LeftFoot", "RightFoot", "Head", "LeftHand", "RightHand"):
        c[bone] = p[bone]
    return c


def mass_centre(p):
    c = centres(p)
    total = sum(MASS.values())
    return tuple(sum(MASS[b] * c[b][i] for b in MASS) / total for i in range(3))


def show(v):
    return " ".join("%.3f" % (x + 0.0) for x in v)


def hips(centre):
    return tuple(STANDING["Hips"][i] - centre[i] for i in range(3))


print("layers affect the mass centre: False")
base_hips = hips(mass_centre(STANDING))
print("frame 5 root at 0.000 0.000 0.000")
print("frame 5 hips at " + show(base_hips))
print("frame 5 left foot at " + show((base_hips[0] - 0.1, base_hips[1] - 0.92, base_hips[2])))
print("layers affect the mass centre: True")
layered_hips = hips(mass_centre(raised(STANDING)))
for n in (10, 15):
    print("frame %d root at 0.000 0.000 0.000" % n)
    print("frame %d hips at %s" % (n, show(layered_hips)))
    foot = (layered_hips[0] - 0.1, layered_hips[1] - 0.92, layered_hips[2]) if n == 10 else (-0.1, -0.85, 0.15)
    print("frame %d left foot at %s" % (n, show(foot)))
