#pragma once

// The name of the shader being parsed or made (or last made), which shader messages quote.
// Shaders are made one at a time.

#include "Runtime/Utilities/TolvaString.h"

extern TolvaStr gCurrentShaderName;
