#!/usr/bin/env python3
"""Writes the glTF test files: the ramp and the skinned triangle of the MeshFromGltf scenario, the
sample game's ramp (the same file), and the seeds of the glTF reader's fuzz target (the same ramp as a .gltf with its buffer in a data URI, a skinned
triangle with a morph target, and files broken in the ways the reader refuses).

    python3 Tools/GltfFixtures/MakeGltfFixtures.py

The ramp, in the engine's axes (the file holds x mirrored, as glTF is right-handed): a slope from
(0, 2) down to (4, 0) in x and y, 4 wide in z (-2 to 2), then a landing from x = 4 to 6 at y = 0:
eight vertices, the slope's four and the landing's four, one primitive each; normals up the
slope's (2, 4, 0) / |(2, 4, 0)| and (0, 1, 0); texture coordinates u = x / 6, v = (z + 2) / 4
counted from the top as glTF counts them. Front faces are counter-clockwise seen from above."""

import base64
import json
import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENARIO = os.path.join(ROOT, "Tests", "Scenarios", "MeshFromGltf", "Assets")
CORPUS = os.path.join(ROOT, "Tools", "Fuzz", "GltfMesh", "corpus")
SAMPLE_GAME = os.path.join(ROOT, "Samples", "SampleGame", "Assets", "Meshes")


def ramp():
    n = (2 / math.sqrt(20), 4 / math.sqrt(20), 0.0)
    engine = [((0, 2, -2), n), ((4, 0, -2), n), ((4, 0, 2), n), ((0, 2, 2), n),
              ((4, 0, -2), (0, 1, 0)), ((6, 0, -2), (0, 1, 0)), ((6, 0, 2), (0, 1, 0)), ((4, 0, 2), (0, 1, 0))]
    positions = b"".join(struct.pack("<3f", -p[0], p[1], p[2]) for p, _ in engine)
    normals = b"".join(struct.pack("<3f", -q[0], q[1], q[2]) for _, q in engine)
    uvs = b"".join(struct.pack("<2f", p[0] / 6, 1 - (p[2] + 2) / 4) for p, _ in engine)
    # Counter-clockwise seen from above in the file's axes; the reader makes them clockwise in the engine's.
    slope = struct.pack("<6H", 0, 1, 2, 0, 2, 3)
    landing = struct.pack("<6H", 4, 5, 6, 4, 6, 7)
    marker = struct.pack("<9f", 0, 0, 0, -1, 0, 0, 0, 0, 1)
    blob = positions + normals + uvs + slope + landing + marker
    views, accessors, offset = [], [], 0
    for data, target in ((positions, 34962), (normals, 34962), (uvs, 34962), (slope, 34963), (landing, 34963), (marker, 34962)):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data), "target": target})
        offset += len(data)
    accessors = [
        {"bufferView": 0, "componentType": 5126, "count": 8, "type": "VEC3", "min": [-6, 0, -2], "max": [0, 2, 2]},
        {"bufferView": 1, "componentType": 5126, "count": 8, "type": "VEC3"},
        {"bufferView": 2, "componentType": 5126, "count": 8, "type": "VEC2"},
        {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"},
        {"bufferView": 4, "componentType": 5123, "count": 6, "type": "SCALAR"},
        {"bufferView": 5, "componentType": 5126, "count": 3, "type": "VEC3", "min": [-1, 0, 0], "max": [0, 0, 1]},
    ]
    attributes = {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}
    document = {
        "asset": {"version": "2.0"},
        "scene": 0, "scenes": [{"nodes": [0, 1]}],
        "nodes": [{"mesh": 0, "name": "Ramp"}, {"mesh": 1, "name": "Marker"}],
        "meshes": [{"name": "Ramp", "primitives": [{"attributes": attributes, "indices": 3}, {"attributes": attributes, "indices": 4}]},
                   {"name": "Marker", "primitives": [{"attributes": {"POSITION": 5}}]}],
        "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(blob)}],
    }
    return document, blob


def glb(document, blob):
    text = json.dumps(document, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    blob += b"\0" * (-len(blob) % 4)
    chunks = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(blob), b"BIN\0") + blob
    return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks


def embedded(document, blob):
    document = json.loads(json.dumps(document))
    document["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64.b64encode(blob).decode()
    return json.dumps(document).encode()


def skinned():
    """A triangle weighted to two joints, with one morph target that lifts its top vertex."""
    positions = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    joints = struct.pack("<12B", 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0)
    weights = struct.pack("<12f", 1, 0, 0, 0, 0.75, 0.25, 0, 0, 0.5, 0.5, 0, 0)
    lift = struct.pack("<9f", 0, 0, 0, 0, 0, 0, 0, 0.5, 0)
    matrices = struct.pack("<16f", *[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]) + struct.pack("<16f", *[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1])
    blob = positions + joints + weights + lift + matrices
    parts = [(positions, "VEC3", 5126, 3), (joints, "VEC4", 5121, 3), (weights, "VEC4", 5126, 3), (lift, "VEC3", 5126, 3), (matrices, "MAT4", 5126, 2)]
    views, accessors, offset = [], [], 0
    for i, (data, kind, component, count) in enumerate(parts):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data)})
        accessors.append({"bufferView": i, "componentType": component, "count": count, "type": kind})
        offset += len(data)
    document = {
        "asset": {"version": "2.0"},
        "nodes": [{"mesh": 0, "skin": 0}, {"name": "Root"}, {"name": "Tip"}],
        "skins": [{"joints": [1, 2], "inverseBindMatrices": 4}],
        "meshes": [{"name": "Flag", "extras": {"targetNames": ["Lift"]},
                    "primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2}, "targets": [{"POSITION": 3}]}]}],
        "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(blob)}],
    }
    return document, blob


def main():
    document, blob = ramp()
    os.makedirs(SCENARIO, exist_ok=True)
    with open(os.path.join(SCENARIO, "Ramp.glb"), "wb") as out:
        out.write(glb(document, blob))
    os.makedirs(SAMPLE_GAME, exist_ok=True)
    with open(os.path.join(SAMPLE_GAME, "Ramp.glb"), "wb") as out:
        out.write(glb(document, blob))
    os.makedirs(CORPUS, exist_ok=True)
    seeds = {"ramp.glb": glb(document, blob), "ramp.gltf": embedded(document, blob)}
    flag, flagBlob = skinned()
    seeds["flag.gltf"] = embedded(flag, flagBlob)
    with open(os.path.join(SCENARIO, "Flag.gltf"), "wb") as out:
        out.write(seeds["flag.gltf"])
    past = json.loads(json.dumps(document))
    past["accessors"][0]["count"] = 4000
    seeds["accessor-past-buffer.gltf"] = embedded(past, blob)
    index = bytearray(blob)
    struct.pack_into("<H", index, 8 * 12 * 2 + 8 * 8 + 2, 9)
    seeds["index-past-vertices.gltf"] = embedded(document, bytes(index))
    outside = json.loads(json.dumps(document))
    outside["buffers"][0]["uri"] = "../../outside.bin"
    seeds["buffer-outside.gltf"] = json.dumps(outside).encode()
    seeds["truncated.glb"] = glb(document, blob)[:100]
    for name, data in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
