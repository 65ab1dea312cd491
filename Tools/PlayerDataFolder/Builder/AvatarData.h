#pragma once

// The stored size of a described avatar: the blob of the constant the description gave it, so
// the player reserves the avatar's allocator for it in one block.
class Avatar;

namespace GameBuilder
{
void BuildAvatarData(Avatar& avatar);
}
