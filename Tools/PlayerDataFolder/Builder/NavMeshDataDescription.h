#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <string>

class NavMeshData;

// A game's description of baked navigation data (*.navmesh), baked into a NavMeshData:
//   {"tileSize": 10, "walkableHeight": 2, "walkableRadius": 0.5, "walkableClimb": 0.4, "cellSize": 0.1,
//    "tiles": [{"x": 0, "y": 0, "vertices": [[0, 0, 0], [0, 0, 10], [10, 0, 10], [10, 0, 0]],
//               "polygons": [{"vertices": [0, 1, 2, 3], "area": 0}], "tree": true}],
//    "offMeshLinks": [{"start": [1, 0, 1], "end": [1, -2, 4], "radius": 0.5, "linkType": 0, "area": 2,
//                      "bidirectional": true}],
//    "heightMeshes": [{"vertices": [[0, 0.1, 0], ...], "indices": [0, 1, 2, ...]}]}
// Every key but the five parameters may be left out. A polygon lists 3 to 6 of its tile's vertices
// counter-clockwise seen from above and an area 0 to 31 (0 when left out); a tile becomes one tile
// block with its border links and detail triangles, and with a bounding-volume tree when "tree"
// is true; a tile's "version" (16 when left out) makes data of an older or newer format. A height
// mesh's bounds are those of its vertices; it has no tree.
namespace GameBuilder
{
// Fills data from the description; false with the error at its place in file for a value of the
// wrong form, an unknown key, an index outside its list or an area outside 0 to 31.
bool MakeNavMeshData(const DescriptionFile& file, NavMeshData& data, std::string& error);
}
