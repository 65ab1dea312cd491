#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class ResourceImage;
struct StreamingInfo;

// Whether a stored resource path stays inside the folder it is resolved in: relative (no root, no
// drive, no NUL) and without a ".." component, with either separator.
bool IsConfinedResourcePath(const TolvaStr& path);

// Where a texture's stream data is read from, resolved only inside the file the texture came
// from: the stored path must be relative (no root, no drive, no ".." component) and name that
// file's own resource image, and offset + size must lie inside the image. False, with the reason
// logged for the texture's name, when any of it does not hold; path is then left empty.
bool ResolveTextureStreamPath(const ResourceImage* image, const StreamingInfo& stream, const char* textureName, TolvaStr& path);
