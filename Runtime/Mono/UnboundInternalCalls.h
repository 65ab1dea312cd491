#pragma once

// Internal calls an assembly declares without a native function registered under their names: a
// script that reaches one fails far from the cause, so a development player checks its assemblies
// at start-up.

#include "External/Mono/MonoHandleTypes.h"
#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// The internal-call name of a method: "<namespace>.<class>::<method>", an enclosing class before
// a nested one with a slash ("TolvaEngine.ShaderVariantCollection/ShaderVariant::Internal_CheckVariant").
TolvaStr GetInternalCallName(MonoMethod* method);

// The internal-call names of the image's methods that no registered native function backs, in
// the image's order of classes and methods.
std::vector<TolvaStr> FindUnboundInternalCalls(MonoImage* image);
