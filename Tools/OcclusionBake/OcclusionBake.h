#pragma once

// Bakes occlusion data from a description of a scene (JSON):
//   {"id": <scene settings id>,
//    "cells":     [{"min": [x, y, z], "max": [x, y, z]}, ...],
//    "renderers": [{"renderer": {"fileID": N}, "min": [...], "max": [...]}, ...],
//    "portals":   [{"portal": {"fileID": N}, "min": [...], "max": [...]}, ...]}
// Each renderer belongs to the first cell that holds its box's centre (none: seen from every
// cell); each portal must touch exactly two cells, which it joins. Without a "portals" list the
// portals are the scene's OcclusionPortal objects, in scene order, each the box of its "m_Center"
// and "m_Size" placed by its game object's (root) transform. The result is the scene's
// SceneSettings object as a scene file describes it (one JSON line).

#include <string>

namespace OcclusionBake
{
// true with the object's text in out; false with the reason in error. scene is the scene file's
// text (empty: none), read only for the portals.
bool Bake(const std::string& description, const std::string& scene, std::string& out, std::string& error);
}
