#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <string>

class Avatar;

// An *.avatar asset: a character's hierarchy in the scene form and what the avatar builder makes
// of it, built by the engine's avatar builder into the avatar:
//   {"objects": [{"class": "GameObject", "id": 1, "m_Name": "Rig", "m_Component": [...]},
//                {"class": "Transform", "id": 2, "m_GameObject": {"fileID": 1}, "m_Children": [...]}, ...],
//    "root": 1,                        the game object the avatar is built on
//    "humanoid": true,                 false (the default) for a generic avatar
//    "rootMotionBone": "Hips",         a generic avatar's root-motion transform (optional)
//    "human": [{"humanName": "Hips", "boneName": "Pelvis",
//               "limit": {"min": {"x": -40, "y": -40, "z": -40}, "max": {...}}}],   limits optional
//    "skeleton": [{"name": "Pelvis", "position": {...}, "rotation": {...}, "scale": {...}}],
//    "armTwist": 0.5, "foreArmTwist": 0.5, "upperLegTwist": 0.5, "legTwist": 0.5,
//    "armStretch": 0.05, "legStretch": 0.05, "feetSpacing": 0, "hasTranslationDoF": false}
// A humanoid keeps only the transforms its skeleton names, as the script builder does.
namespace GameBuilder
{
// False with the error (at its place in the description, or the builder's problem) when the
// description is wrong or the avatar builder refuses it.
bool BuildAvatarAsset(const DescriptionFile& description, Avatar& avatar, std::string& error);
}
