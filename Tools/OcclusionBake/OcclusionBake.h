#pragma once

// Bakes occlusion data from a description of a scene (JSON):
//   {"id": <scene settings id>,
//    "cells":     [{"min": [x, y, z], "max": [x, y, z]}, ...],
//    "renderers": [{"renderer": {"fileID": N}, "min": [...], "max": [...]}, ...],
//    "portals":   [{"portal": {"fileID": N}, "min": [...], "max": [...]}, ...]}
// Each renderer belongs to the first cell that holds its box's centre (none: seen from every
// cell); each portal must touch exactly two cells, which it joins. The result is the scene's
// SceneSettings object as a scene file describes it (one JSON line).

#include <string>

namespace OcclusionBake
{
// true with the object's text in out; false with the reason in error
bool Bake(const std::string& description, std::string& out, std::string& error);
}
