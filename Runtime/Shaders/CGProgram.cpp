/*
 * Queues the CGProgram class for registration through a static object whose callback runs with the
 * other initializations.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddCGProgramRegistration(void*)
{
    AddCoreClassRegistration(&CGProgram::RegisterClassCallbacks);
}

InitCleanupRegistration gCGProgramRegistration(AddCGProgramRegistration, nullptr);
}
