# The probe grid of LightProbeSphereMoving and the colours its shader shows, worked out by hand:
# probe p = x + 3 (y + 2 z) at (-2 + 2x, -1 + 2y, 4 + 2z); channel ch's constant term
# 0.2 + 0.3 x (red), 0.3 + 0.3 y (green), 0.3 + 0.3 z (blue); its coefficient k >= 1 is
# 0.005 k (1 + (p + ch) % 4).
import json, itertools
def coeffs(p, x, y, z):
    out = []
    for ch in range(3):
        for k in range(9):
            if k == 0:
                out.append(round([0.2 + 0.3 * x, 0.3 + 0.3 * y, 0.3 + 0.3 * z][ch], 4))
            else:
                out.append(round(0.005 * k * (1 + (p + ch) % 4), 4))
    return out
probes = []
for z in range(2):
    for y in range(2):
        for x in range(3):
            probes.append(coeffs(x + 3 * (y + 2 * z), x, y, z))
pos = [(-2 + 2 * x, -1 + 2 * y, 4 + 2 * z) for z in range(2) for y in range(2) for x in range(3)]
n = (0.48, 0.6, 0.64)
def interp(P):
    # the grid cell and the local coordinates in it
    cell = [min(int((P[0] + 2) // 2), 1), min(int((P[1] + 1) // 2), 0), min(int((P[2] - 4) // 2), 0)]
    u = [(P[0] - (-2 + 2 * cell[0])) / 2, (P[1] - (-1 + 2 * cell[1])) / 2, (P[2] - (4 + 2 * cell[2])) / 2]
    order = sorted(range(3), key=lambda a: -u[a])
    corner = list(cell)
    idx = lambda c: c[0] + 3 * (c[1] + 2 * c[2])
    verts = [idx(corner)]
    for a in order:
        corner[a] += 1
        verts.append(idx(corner))
    w = [1 - u[order[0]], u[order[0]] - u[order[1]], u[order[1]] - u[order[2]], u[order[2]]]
    return [sum(w[i] * probes[verts[i]][c] for i in range(4)) for c in range(27)], w
def shade(sh):
    out = []
    for ch in range(3):
        c = sh[ch * 9:(ch + 1) * 9]
        L = (c[3] * n[0] + c[1] * n[1] + c[2] * n[2] + c[0] - c[6] + c[4] * n[0] * n[1] + c[5] * n[1] * n[2]
             + 3 * c[6] * n[2] * n[2] + c[7] * n[2] * n[0] + c[8] * (n[0] * n[0] - n[1] * n[1]))
        out.append(L)
    return out
for P in [(-1.5, -0.5, 5.0), (0.2, 0.3, 4.6), (1.5, 0.5, 5.5)]:
    sh, w = interp(P)
    L = shade(sh)
    q = [round(v * 255) / 255 for v in L]
    print(P, [round(x, 4) for x in w], [round(v, 5) for v in L], ' '.join('%.2f' % v for v in q), [round(v*255, 2) for v in L])
