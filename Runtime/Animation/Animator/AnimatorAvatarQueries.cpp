// What scripts ask of an animator's avatar.

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Avatars/Avatar.h"

// Forwards script queries to the avatar GetAvatar returns, fetched afresh on each call, and
// answers with a neutral default (false, 1 or 0) when there is none.
bool Animator::IsHuman() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsHuman();
}

bool Animator::HasRootMotion() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->HasRootMotion();
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = GetAvatar();
    // With no avatar the scale is 1, which leaves a multiplied value unchanged; the foot heights
    // fall back to 0.
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}
