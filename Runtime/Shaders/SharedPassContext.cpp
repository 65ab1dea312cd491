/*
 * Makes the single context at registered start-up or at the first request, whichever comes first,
 * and deletes it at clean-up.
 */
#include "Runtime/Shaders/SharedPassContext.h"

#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
ShaderPassContext* gSharedPassContext = nullptr;

void CreateSharedPassContext(void*)
{
    if (gSharedPassContext == nullptr)
        gSharedPassContext = new ShaderPassContext();
}

void DestroySharedPassContext(void*)
{
    delete gSharedPassContext;
    // Cleared so that a later request builds a new context instead of returning the freed one.
    gSharedPassContext = nullptr;
}

InitCleanupRegistration gSharedPassContextRegistration(CreateSharedPassContext, DestroySharedPassContext);
}

ShaderPassContext& GetDefaultPassContext()
{
    CreateSharedPassContext(nullptr);
    return *gSharedPassContext;
}
