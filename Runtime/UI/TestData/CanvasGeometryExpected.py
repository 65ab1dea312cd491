#!/usr/bin/env python3
# The canvas vertices and indices the geometry tests expect, worked out apart from the engine.
#
# Element C of UIGeometryJobsTests' scene: vertices i = 0..7 at (i, 2i, 0), colour (255, 128, 0,
# 255), uv0 (0.25 i, 1 - 0.25 i), no uv1, normals or tangents; its sub-mesh draws 4, 5, 6, 4, 6,
# 7. The element sits at (3, 4, 0) scaled by 2 under a world canvas at the origin, its renderer's
# colour is (1, 0.5, 1, 1) and a canvas group of alpha 0.5 is on its own game object. Before it,
# in its sub-batch (base vertex 100), element B wrote 20 vertices; before that sub-batch, element
# A wrote 100 vertices. A's indices are 0, 50, 99 and B's 0, 10, 19.
import struct

def to_byte(value):
    value = min(max(value, 0.0), 1.0)
    return int(value * 255.0 + 0.5)

multiply = (1.0, 0.5, 1.0, 0.5)
source_color = (255, 128, 0, 255)
vertices = b""
for i in range(4, 8):
    position = (2 * i + 3, 2 * (2 * i) + 4, 0)
    normal = (0, 0, -1)                  # default normal, scale divided out
    color = bytes(to_byte(source_color[c] / 255.0 * multiply[c]) for c in range(4))
    uv0 = (0.25 * i, 1 - 0.25 * i)
    uv1 = (0, 0)
    tangent = (1, 0, 0, -1)              # default tangent
    vertices += struct.pack("<3f3f", *position, *normal) + color + struct.pack("<2f2f4f", *uv0, *uv1, *tangent)

cursor, base, first_vertex = 120, 100, 4
indices = [0, 50, 99] + [0, 10, 19] + [cursor - base - first_vertex + j for j in (4, 5, 6, 4, 6, 7)]
index_bytes = struct.pack("<%dH" % len(indices), *indices)

def c_array(name, data):
    print("const uint8_t %s[%d] = {" % (name, len(data)))
    for row in range(0, len(data), 16):
        print("    " + ", ".join("0x%02x" % b for b in data[row:row + 16]) + ",")
    print("};")

c_array("kElementCVertices", vertices)
c_array("kIndices", index_bytes)
