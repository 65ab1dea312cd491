#!/usr/bin/env python3
# The pixels of the TerrainTreeGameBillboard scenario worked out without the engine: the camera,
# terrain, distances and the first five trees of the TerrainTrees scenario (whose TestData/pixels.py
# explains the sums), the "tinted billboard" tinted (255, 128, 255) instead, and no planted grid.
# The tree shader's billboard shader is one of the game's own, which paints the picture opaque
# green (0 1 0), so a billboard shows green x its tint.
#
# Prints each named pixel (x, y from the bottom left, as Texture2D.GetPixel counts them) with the
# colour it must show.
import importlib.util
import os

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("terrain_trees", os.path.join(here, "..", "..", "TerrainTrees", "TestData", "pixels.py"))
terrain_trees = importlib.util.module_from_spec(spec)
spec.loader.exec_module(terrain_trees)

trees = [t for t in terrain_trees.TREES if t[0] not in ("near batch", "far batch")]
trees = [(n, at, (255, 128, 255) if n == "tinted billboard" else c, l) for n, at, c, l in trees]
terrain_trees.print_pixels(trees, picture=(0.0, 1.0, 0.0))
