/*
 * Passes the avatar's own constant and path table back through SetAvatarConstant.
 */
#include "Tools/PlayerDataFolder/Builder/AvatarData.h"

#include "Runtime/Animation/Avatars/Avatar.h"

namespace GameBuilder
{
void BuildAvatarData(Avatar& avatar)
{
    avatar.SetAvatarConstant(avatar.GetAvatarConstant(), avatar.GetPathTable());
}
}
