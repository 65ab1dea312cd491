#pragma once

#include "PlatformDependent/Win/Input/CursorManager.h"

// The cursor code's view of 2D textures: the resolver the player installs with
// SetCursorTextureResolver. Each texture's view is made once and finds the texture again by its
// instance ID on every use, so a destroyed texture reads as one without pixels.
CursorTexture* ResolveTexture2DCursor(int instanceID);
