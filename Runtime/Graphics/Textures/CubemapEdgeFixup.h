#pragma once

// Blends the texels of six square float cube faces (side n, c channels each, faces in the order
// +X, -X, +Y, -Y, +Z, -Z, row 0 first) across the cube's edges and corners so that filtering
// across a seam does not show. The three texels at each cube corner get their average; along
// each of the twelve edges the two facing texels meet at their average and the difference is
// faded out over width texels inward: linearly (mode 1, 3) or smoothly (mode 2, 4), with the
// edge's delta (1, 2) or each inner texel's own distance from the average (3, 4). A 1x1 cube
// averages its six texels in every mode 1 to 7; modes 5 to 7 do nothing else. Mode 0 or width 0
// changes nothing.
void FixupCubemapEdges(float* faces[6], int size, int channels, int mode, int width);
