#!/usr/bin/env python3
# Writes Scenes/Main.json: a humanoid of 17 body bones standing in the standard pose (every bone
# unrotated, so a muscle value m turns its bone by 2 atan(m) about the muscle's axis), the avatar
# that maps them, and the animator with its script. Run from the scenario folder; another
# scenario names its own script and controller: rig.py <script> <controller>.
import json
import sys
import zlib

SCRIPT, CONTROLLER = sys.argv[1:3] if len(sys.argv) > 2 else ("Rigger", "Humanoid.controller")

# (name, parent, human bone index, global position)
BONES = [
    ("Hips", None, 0, (0.0, 1.0, 0.0)),
    ("LeftUpperLeg", "Hips", 1, (-0.1, 0.95, 0.0)),
    ("LeftLowerLeg", "LeftUpperLeg", 3, (-0.1, 0.5, 0.01)),
    ("LeftFoot", "LeftLowerLeg", 5, (-0.1, 0.08, 0.0)),
    ("RightUpperLeg", "Hips", 2, (0.1, 0.95, 0.0)),
    ("RightLowerLeg", "RightUpperLeg", 4, (0.1, 0.5, 0.01)),
    ("RightFoot", "RightLowerLeg", 6, (0.1, 0.08, 0.0)),
    ("Spine", "Hips", 7, (0.0, 1.1, 0.0)),
    ("Chest", "Spine", 8, (0.0, 1.3, 0.0)),
    ("Neck", "Chest", 9, (0.0, 1.5, 0.0)),
    ("Head", "Neck", 10, (0.0, 1.6, 0.0)),
    ("LeftShoulder", "Chest", 11, (-0.05, 1.45, 0.0)),
    ("LeftUpperArm", "LeftShoulder", 13, (-0.18, 1.45, 0.0)),
    ("LeftLowerArm", "LeftUpperArm", 15, (-0.45, 1.45, -0.01)),
    ("LeftHand", "LeftLowerArm", 17, (-0.70, 1.45, 0.0)),
    ("RightShoulder", "Chest", 12, (0.05, 1.45, 0.0)),
    ("RightUpperArm", "RightShoulder", 14, (0.18, 1.45, 0.0)),
    ("RightLowerArm", "RightUpperArm", 16, (0.45, 1.45, -0.01)),
    ("RightHand", "RightLowerArm", 18, (0.70, 1.45, 0.0)),
]

index = {name: i + 1 for i, (name, _, _, _) in enumerate(BONES)}   # node 0 is the animator's own


def path(name):
    parts = []
    while name is not None:
        parts.append(name)
        name = next(b[1] for b in BONES if b[0] == name)
    return "/".join(reversed(parts))


def crc(text):
    return zlib.crc32(text.encode()) & 0xFFFFFFFF


def local(name):
    bone = next(b for b in BONES if b[0] == name)
    parent = next((b for b in BONES if b[0] == bone[1]), None)
    p = bone[3]
    q = parent[3] if parent else (0.0, 0.0, 0.0)
    return tuple(round(p[i] - q[i], 6) for i in range(3))


def xform(t):
    return {"t": {"x": t[0], "y": t[1], "z": t[2], "w": 0}, "q": {"x": 0, "y": 0, "z": 0, "w": 1}, "s": {"x": 1, "y": 1, "z": 1, "w": 1}}


nodes = [{"m_ParentId": -1, "m_AxesId": -1}] + [{"m_ParentId": index[b[1]] if b[1] else 0, "m_AxesId": -1} for b in BONES]
ids = [0] + [crc(path(b[0])) for b in BONES]
pose = [xform((0, 0, 0))] + [xform(local(b[0])) for b in BONES]
skeleton = {"data": {"m_Node": nodes, "m_ID": ids}}
bone_index = [-1] * 24
for name, _, bone, _ in BONES:
    bone_index[bone] = index[name]
count = len(nodes)
avatar_constant = {
    "m_AvatarSkeleton": skeleton,
    "m_AvatarSkeletonPose": {"data": {"m_X": pose}},
    "m_DefaultPose": {"data": {"m_X": pose}},
    "m_SkeletonNameIDArray": [0] + [crc(b[0]) for b in BONES],
    "m_Human": {"data": {"m_Skeleton": skeleton, "m_SkeletonPose": {"data": {"m_X": pose}}, "m_HumanBoneIndex": bone_index}},
    "m_HumanSkeletonIndexArray": list(range(count)),
    "m_HumanSkeletonReverseIndexArray": list(range(count)),
}

objects = [
    {"class": "GameObject", "id": 1, "m_Name": "Humanoid",
     "m_Component": [{"second": {"fileID": 2}}, {"second": {"fileID": 3}}, {"second": {"fileID": 4}}]},
    {"class": "Transform", "id": 2, "m_GameObject": {"fileID": 1}, "m_Children": [{"fileID": 100 + 2 * index["Hips"] + 1}]},
    {"class": "Animator", "id": 3, "m_GameObject": {"fileID": 1}, "m_Controller": {"asset": CONTROLLER}, "m_Avatar": {"fileID": 5}, "m_ApplyRootMotion": True},
    {"class": "MonoBehaviour", "id": 4, "script": SCRIPT, "m_GameObject": {"fileID": 1}},
    {"class": "Avatar", "id": 5, "m_Name": "Standing", "m_Avatar": avatar_constant,
     "m_TOS": [{"first": 0, "second": ""}] + [{"first": crc(path(b[0])), "second": path(b[0])} for b in BONES]},
]
for name, parent, _, _ in BONES:
    go = 100 + 2 * index[name]
    children = [{"fileID": 100 + 2 * index[b[0]] + 1} for b in BONES if b[1] == name]
    t = local(name)
    transform = {"class": "Transform", "id": go + 1, "m_GameObject": {"fileID": go}, "m_Father": {"fileID": 100 + 2 * index[parent] + 1 if parent else 2},
                 "m_LocalPosition": {"x": t[0], "y": t[1], "z": t[2]}}
    if children:
        transform["m_Children"] = children
    objects.append({"class": "GameObject", "id": go, "m_Name": name, "m_Component": [{"second": {"fileID": go + 1}}]})
    objects.append(transform)

with open("Scenes/Main.json", "w") as out:
    out.write("{\n    \"objects\": [\n")
    out.write(",\n".join("        " + json.dumps(o) for o in objects))
    out.write("\n    ]\n}\n")
