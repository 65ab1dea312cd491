/*
 * Holds one global binder pointer and calls it just for a non-null object of class 27 or a
 * subclass, once a binder is set.
 */
#include "Runtime/Shaders/ShaderTextureBinder.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
enum { kBinderTextureClassID = 27 };

ShaderTextureBinder gShaderTextureBinder = nullptr;
}

void SetShaderTextureBinder(ShaderTextureBinder binder)
{
    gShaderTextureBinder = binder;
}

bool BindShaderTexture(Object* texture, ShaderTextureObject& bound)
{
    return texture != nullptr && gShaderTextureBinder != nullptr && texture->IsDerivedFrom(kBinderTextureClassID) &&
           gShaderTextureBinder(*texture, bound);
}
