#pragma once

// Internal calls an assembly declares without a native function registered under their names: a
// script that reaches one fails far from the cause, so a development player checks its assemblies
// at start-up.

#include "External/Mono/MonoHandleTypes.h"
#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// Internal-call names of methods: "<namespace>.<class>::<method>", an enclosing class before a
// nested one with a slash ("TolvaEngine.ShaderVariantCollection/ShaderVariant::Internal_CheckVariant"),
// written into one buffer whose class part is written again only when the class changes.
class InternalCallNameWriter
{
public:
    // The method's internal-call name, valid until the next call.
    const TolvaStr& NameOf(MonoMethod* method);

private:
    TolvaStr m_Name;
    MonoClass* m_Class = nullptr;
    size_t m_ClassLength = 0;
};

// The internal-call names of the image's methods that no registered native function backs, in
// the image's order of classes and methods.
std::vector<TolvaStr> FindUnboundInternalCalls(MonoImage* image);
