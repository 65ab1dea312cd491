#pragma once

// The one-state controller an animator samples a single clip with, outside its update.

namespace kinetra { struct ControllerConstant; class RuntimeAllocator; }
class AnimationClip;

// A controller of one layer (full body mask, override, IK pass on) whose one looping state plays
// clip index 0 through a single-leaf tree; the state's name, path and full path are the CRC-32 of
// the clip's name; the parameters are a copy of source's (same entries, its defaults). Every
// record comes from allocator, which owns the result; null when it cannot be had.
kinetra::ControllerConstant* BuildSingleClipController(const AnimationClip& clip, const kinetra::ControllerConstant& source,
                                                       kinetra::RuntimeAllocator& allocator);
