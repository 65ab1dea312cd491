#pragma once

// Where the animation core meets the rest of the engine for scripts: the script form of a human
// description turned into the avatar builder's, field by field at the offsets the scripting
// runtime gives for the managed HumanDescription, HumanBone, HumanLimit and SkeletonBone.
// Main thread only.

struct HumanDescription;

// The script description at script (the value itself, not a boxed object) into description:
// its lists refilled in order (a null array leaves one empty), a bone's limit custom unless its
// use-default flag is 1, a skeleton bone's pose given unless its flag is 0. False, with an
// error, when the engine's managed classes lack one of the fields.
bool ConvertHumanDescription(const void* script, HumanDescription& description);
