#pragma once

#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <string>
#include <vector>

// An animator controller described by its parameters and layers (Assets/*.controller), compiled
// into the controller constant of an AnimatorController with the names behind its hashes:
//   {"parameters": [{"name": "Speed", "type": "float" | "int" | "bool" | "trigger", "default": 0}],
//    "layers": [{"name": "Base", "weight": 1, "blending": "override" | "additive", "ikPass": true,
//                "mask": [{"path": "Hips/Spine", "weight": 1}],
//                "defaultState": "Idle",
//                "states": [{"name": "Idle", "motion": <motion>, "speed": 1, "speedParameter": "Speed",
//                            "cycleOffset": 0, "mirror": false, "loop": false, "tag": "", "writeDefaultValues": true,
//                            "ikOnFeet": false,
//                            "transitions": [<transition>], "behaviours": [<behaviour>]}],
//                "anyStateTransitions": [<transition>]},
//               {"name": "Upper", "syncedLayer": 0, "syncedLayerAffectsTiming": false,
//                "motions": {"Idle": <motion>}}]}
//   <motion>      "<clip asset path under Assets/>" or a blend tree
//                 {"blendTree": "1d", "parameter": "Speed", "children": [{"motion": <motion>, "threshold": 0}]}
//   <transition>  {"to": "Walk", "duration": 0.25, "offset": 0, "exitTime": 0.9, "hasExitTime": false,
//                  "fixedDuration": false, "canTransitionToSelf": false,
//                  "conditions": [{"parameter": "Speed", "mode": "if" | "ifNot" | "greater" | "less" | "equals" | "notEqual",
//                                  "threshold": 0}]}
//   <behaviour>   {"script": "<StateMachineBehaviour class>", <its serialized fields>}
// A state's full path is "<layer>.<state>". A synced layer plays the state machine of the layer it
// names with motions of its own per state (a state it does not name plays nothing there).
class AnimatorController;

namespace GameBuilder
{
struct ControllerBehaviour
{
    std::string script;
    JSONValue   fields;                 // the behaviour's own fields (an object)
    size_t      offset = 0;
};

struct CompiledController
{
    std::vector<std::string>            clips;          // clip asset paths, by clip index
    std::vector<size_t>                 clipOffsets;    // where each is first named
    std::vector<ControllerBehaviour>    behaviours;     // by behaviour index
};

// Fills controller's constant, names and behaviour table (its clips and behaviours are the
// caller's to reference, in the order compiled gives); false with the error at its place.
bool CompileController(const DescriptionFile& description, AnimatorController& controller, CompiledController& compiled, std::string& error);
}
