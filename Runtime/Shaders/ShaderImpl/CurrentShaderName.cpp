/*
 * Holds the one shared name string, empty until first set.
 */
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"

TolvaStr gCurrentShaderName;
