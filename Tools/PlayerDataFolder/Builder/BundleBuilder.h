#pragma once

#include <string>

// Asset bundles built from a game folder. game.json may name them under "bundles":
//   "bundles": {"manifest": true,
//               "list": [{"name": "<bundle>", "dependencies": ["<bundle>", ...],
//                         "objects": [{"class": "<class>", "id": <local id above 1>,
//                                      "path": "<asset path>", <fields>...}, ...]},
//                        {"name": "<bundle>", "scenes": ["<scene>", ...]}, ...]}
// A bundle of assets is an archive holding one serialized file: its AssetBundle object (id 1) and
// the described objects, those with a "path" offered under it (lower-cased) and under their file
// name. A bundle of scenes holds each scene (Scenes/<scene>.json, as the game's own but without
// script components) as "BuildPlayer-<scene>" beside its shared assets, the first of which holds
// the AssetBundle object listing the scenes as "Assets/Scenes/<scene>.tolva"; a loaded bundle's
// scenes load by name. With "manifest" a bundle named "StreamingAssets" holds the AssetBundleManifest of them
// all: their names, dependencies and each one's hash (the MD5 digest of its file).
// The bundles go into the data folder's "StreamingAssets".
namespace GameBuilder
{
// Whether game.json names bundles; false with the error line when it cannot be read.
bool GameHasBundles(const std::string& gameFolder, bool& hasBundles, std::string& error);

// Builds the bundles game.json names into folder (made when missing); false with the error line.
// The builder's engine must be initialized.
bool BuildBundles(const std::string& gameFolder, const std::string& folder, std::string& error);
}
