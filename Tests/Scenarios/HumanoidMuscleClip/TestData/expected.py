#!/usr/bin/env python3
# The expected lines of expected.txt, worked from the rig of Common/HumanoidRig (every bone
# unrotated; the right arm along -x, the left along +x) and the clip Assets/Arms.anim: "Right
# Arm Down-Up" rises 0.5 per second from 0, "Left Arm Down-Up" falls 0.5 per second from 0.
# Frame n is evaluated at t = (n + 1) / 30.
#
# Each bone's axes come from its defaults: a frame F whose x points from the bone to its
# reference bone (the next bone of the limb) and whose y is main x x, and the pre-rotation P
# (the tangents of its half angles, w 1, normalised). With an unrotated reference pose a bone's
# local rotation for muscles m is P F S(m) F^-1, S the swing-twist rotation of the half-angle
# tangents of the muscles' angles (m times the limit's maximum above 0, times minus its
# minimum below), times the axes' signs. At muscles 0 a bone is turned by P alone.
import math


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def qnorm(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def qconj(q):
    return (-q[0], -q[1], -q[2], q[3])


def rotate(q, v):
    return qmul(qmul(q, (v[0], v[1], v[2], 0.0)), qconj(q))[:3]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def from_basis(x, y, z):
    # the rotation whose matrix has the columns x, y, z (trace method)
    m = [[x[0], y[0], z[0]], [x[1], y[1], z[1]], [x[2], y[2], z[2]]]
    tr = m[0][0] + m[1][1] + m[2][2]
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        return qnorm(((m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s))
    i = max(range(3), key=lambda k: m[k][k])
    j, k = (i + 1) % 3, (i + 2) % 3
    s = math.sqrt(1.0 + m[i][i] - m[j][j] - m[k][k]) * 2
    q = [0.0, 0.0, 0.0, (m[k][j] - m[j][k]) / s]
    q[i] = 0.25 * s
    q[j] = (m[j][i] + m[i][j]) / s
    q[k] = (m[k][i] + m[i][k]) / s
    return qnorm(tuple(q))


# Bone defaults: pre-rotation tangents, main axis, z limit (min, max) in degrees, z sign.
ARM = {
    "RightUpperArm": ((0, -0.268, -0.364), (0, 0, 1), (-60, 100), 1),
    "LeftUpperArm": ((0, 0.268, 0.364), (0, 0, 1), (-60, 100), -1),
    "RightLowerArm": ((0, -0.839, 0), (0, 1, 0), (-80, 80), 1),
    "LeftLowerArm": ((0, 0.839, 0), (0, 1, 0), (-80, 80), -1),
}
OFFSET = {"RightUpperArm": (-0.1, 0, 0), "RightLowerArm": (-0.3, 0, 0), "RightHand": (-0.25, 0, 0),
          "LeftUpperArm": (0.1, 0, 0), "LeftLowerArm": (0.3, 0, 0), "LeftHand": (0.25, 0, 0)}
# From the hips: the spine, the chest and a shoulder (all unrotated at muscles 0).
HIPS_TO_SHOULDER = {"Right": (-0.05, 0.4, 0.0), "Left": (0.05, 0.4, 0.0)}
HIPS_TO_HEAD = (0.0, 0.55, 0.0)


def local_rotation(bone, m):
    pre, main, (lo, hi), sign = ARM[bone]
    p = qnorm((pre[0], pre[1], pre[2], 1.0))
    x = unit(OFFSET[bone.replace("Upper", "Lower") if "Upper" in bone else bone.replace("LowerArm", "Hand")])
    y = unit(cross(main, x))
    f = from_basis(x, y, cross(x, y))
    angle = math.radians(m * hi if m >= 0 else m * -lo)
    s = qnorm((0.0, 0.0, math.tan(angle / 2) * sign, 1.0))
    return qmul(p, qmul(f, qmul(s, qconj(f))))


def hand_from_shoulder(side, m):
    upper, lower = side + "UpperArm", side + "LowerArm"
    qu, ql = local_rotation(upper, m), local_rotation(lower, 0.0)
    forearm = OFFSET[lower]
    hand = tuple(forearm[i] + rotate(ql, OFFSET[side + "Hand"])[i] for i in range(3))
    turned = rotate(qu, hand)
    return tuple(OFFSET[upper][i] + turned[i] for i in range(3))


def show(v):
    return " ".join("%.3f" % (round(c, 3) or 0.0) for c in v)


# Before the first frame the animator has written no pose: the body skins from the avatar's
# default pose, the rig as it was built (every bone unrotated).
def at_rest(side):
    parts = [HIPS_TO_SHOULDER[side]] + [OFFSET[side + bone] for bone in ("UpperArm", "LowerArm", "Hand")]
    return tuple(sum(p[i] for p in parts) for i in range(3))


print("before the first frame skinned: right hand %s, left hand %s, head %s" % (show(at_rest("Right")), show(at_rest("Left")), show(HIPS_TO_HEAD)))
for n in (14, 29):
    t = (n + 1) / 30.0
    right, left = hand_from_shoulder("Right", 0.5 * t), hand_from_shoulder("Left", -0.5 * t)
    print("frame %d hands from their shoulders: right %s, left %s" % (n, show(right), show(left)))
    # The optimised rig: its body stands where the hips are, so its vertices are the hands and
    # the head from the hips.
    r = tuple(HIPS_TO_SHOULDER["Right"][i] + right[i] for i in range(3))
    l = tuple(HIPS_TO_SHOULDER["Left"][i] + left[i] for i in range(3))
    print("frame %d exposed right hand from the body %s" % (n, show(r)))
    print("frame %d skinned: right hand %s, left hand %s, head %s" % (n, show(r), show(l), show(HIPS_TO_HEAD)))
    lo = tuple(min(r[i], l[i], HIPS_TO_HEAD[i]) for i in range(3))
    hi = tuple(max(r[i], l[i], HIPS_TO_HEAD[i]) for i in range(3))
    print("frame %d skinned bounds %s to %s" % (n, show(lo), show(hi)))
