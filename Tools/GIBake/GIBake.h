#pragma once

// Bakes a scene's real-time GI data files from a description (JSON):
//   {"systems":   [{"hash": "<32 hex>", "guid": "<32 hex>", "size": [w, h],
//                   "albedo": [r, g, b, a], "bounce": b, "charts": [[x0, y0, x1, y1], ...],
//                   "renderers": ["<32 hex>", ...]}, ...],
//    "probeSets": [{"hash": "<32 hex>", "guid": "<32 hex>", "positions": [[x, y, z], ...]}, ...]}
// A system is a grid of w x h sample points, one per output texel (its texel map), each sampling
// its own albedo texel with the bounce weight "bounce" (default 1); its RGBX texture holds
// "albedo" (bytes, default white) in every texel;
// its chart mask numbers every texel by the first listed rectangle holding it (1 for the first,
// inclusive texel bounds; 0 outside all of them and everywhere without "charts"), and its
// points fall into one cluster per chart number up to the largest. "renderers" (optional, 32
// hex characters each) names the renderer (its instance hash) whose materials cover each
// cluster, in cluster order. Each system gives its "iws",
// "vis", "caw", "rsc", "rgb" and "ecm" files, each probe set its "rpc" and "pos" files, named by
// hash as the player looks for them (platform tag "sse").
//
// A damage names one file kind and how to break every file of that kind, for tests and seeds:
// "magic", "version", "truncated" (half its bytes), "empty-blocks" (every block of length 0),
// "past-end" (the first size field far beyond the file's end).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GIBake
{
struct Damage
{
    std::string kind;                   // "iws", "rsc", ...; empty: none
    std::string how;
};

// The files, by relative path, that the description gives; false with the reason in error.
bool Bake(const std::string& description, std::map<std::string, std::vector<uint8_t>>& files, std::string& error,
          const Damage& damage = Damage());
// Writes the files below the folder, making the sub-folders; false with the reason in error.
bool WriteFiles(const std::string& folder, const std::map<std::string, std::vector<uint8_t>>& files, std::string& error);
// The damages the bake knows ("magic", ...), and the file kinds.
const std::vector<std::string>& DamageNames();
const std::vector<std::string>& FileKinds();
}
