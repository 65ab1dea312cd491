#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioMixer;

// A game's description of an audio mixer (*.mixer), compiled into the mixer's graph description
// with one AudioMixerGroup per group and one AudioMixerSnapshot per snapshot right after the
// mixer in the file:
//   {"groups": [{"name": "Master", "volume": 0, "pitch": 1, "mute": false, "solo": false,
//                "bypassEffects": false, "effects": [<effect>, ...]},
//               {"name": "Music", "parent": "Master", ...}, ...],
//    "snapshots": [{"name": "Calm", "values": {"Music/volume": -20},
//                   "transitions": {"Music/volume": "smoothstep"}}, ...],
//    "exposed": {"MusicVolume": "Music/volume"},
//    "startSnapshot": "Calm", "suspendThreshold": -80, "enableSuspend": true,
//    "output": {"asset": "Other.mixer#Bus"}}
// The first group is the master group, the only one without a parent; a parent comes before its
// children; names are unique among the groups and snapshots. An effect is
//   {"type": "Fader" | "Send" | "Receive" | "Duck Volume" | <kit unit type 1..999> | "plugin:<name>",
//    "name": "<unique in its group; the type by default>", "wetLevel": <dB>, "bypass": false,
//    "target": "<group>/<effect name>" (a send's receive or duck), "parameters": {"<name or index>": value}}
// Parameters are named "<group>/volume" (dB), "<group>/pitch" and "<group>/<effect>/<parameter>"
// ("wetLevel" among them when the effect has one); the duck's are "Threshold", "Ratio", "Attack
// Time", "Release Time", "Make-up Gain", "Knee" and "Sidechain Mix", other effects' their indices.
// Every snapshot starts from the values the groups and effects give and sets its own; a
// transition is "linear", "smoothstep", "squared", "sqrt", "jump" (to the target at once) or
// "hold" (the target at the end). A group is referred to as {"asset": "<mixer path>#<group>"}.
namespace GameBuilder
{
struct MixerOutput
{
    const char* className;      // "AudioMixerGroup" or "AudioMixerSnapshot"
    std::string name;
    JSONValue   fields;
};

// Fills mixerFields (an object holding the name already) with the mixer's fields and outputs
// with its groups, then its snapshots, at the identifiers after mixerIdentifier; seed (the
// mixer's path) makes the GUIDs. False with the error at its place in file.
bool MixerFields(const DescriptionFile& file, const std::string& seed, int64_t mixerIdentifier, JSONValue& mixerFields,
                 std::vector<MixerOutput>& outputs, std::string& error);

// The builder's runtime data of a mixer written without any: a new mixer, written for its
// default fields before its description is laid over them, has the empty description.
bool GenerateNewMixerData(AudioMixer& mixer);
}
