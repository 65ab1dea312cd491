/*
 * Stores one static copy of the operations, so a pointer got earlier sees whatever a later set
 * call writes.
 */
#include "Runtime/GfxDevice/opengl/DisplayWindowsGL.h"

namespace
{
GLDisplayWindowOperations gOperations;
bool gHasOperations = false;
}

void SetGLDisplayWindowOperations(const GLDisplayWindowOperations* operations)
{
    gHasOperations = operations != nullptr;
    gOperations = gHasOperations ? *operations : GLDisplayWindowOperations();
}

const GLDisplayWindowOperations* GetGLDisplayWindowOperations()
{
    return gHasOperations ? &gOperations : nullptr;
}
