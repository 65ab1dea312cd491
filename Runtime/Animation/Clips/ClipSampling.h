#pragma once

// Posing a game object's hierarchy with one clip at one time, outside the regular update. Main
// thread only.

class AnimationClip;
namespace Tolva { class GameObject; }

// The time wrapped into the clip's range by the wrap mode; every curve of the clip that binds below
// the game object is written at that time.
void SampleAnimation(Tolva::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
