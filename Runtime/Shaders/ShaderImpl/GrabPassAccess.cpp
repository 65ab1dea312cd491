/*
 * Keeps only the pointer to the installed table, not a copy, so the table must outlive its
 * installation.
 */
#include "Runtime/Shaders/ShaderImpl/GrabPassAccess.h"

namespace
{
const GrabPassAccess* gGrabPassAccess = nullptr;
}

void SetGrabPassAccess(const GrabPassAccess* access)
{
    gGrabPassAccess = access;
}

bool GrabScreenForGrabPass(int textureName, ShaderPassContext& context)
{
    return gGrabPassAccess != nullptr && gGrabPassAccess->grabScreen(textureName, context);
}
