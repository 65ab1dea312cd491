#pragma once

// The classes an assembly image defines, read from its type-definition table.

#include "External/Mono/MonoHandleTypes.h"

#include <vector>

// Every class the image defines, nested ones included, in definition order; the image's module
// pseudo-class is left out, and so is a class the runtime cannot load.
std::vector<MonoClass*> GetAssemblyImageClasses(MonoImage* image);
