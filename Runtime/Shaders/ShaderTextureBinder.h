#pragma once

// How shader code, which sits below the texture classes, binds a texture object to a sheet: the
// texture classes install the binder that turns a texture into what a sheet binds. Without one,
// textures bind none.

class Object;
struct ShaderTextureObject;

// false when object is not a texture.
typedef bool (*ShaderTextureBinder)(Object& object, ShaderTextureObject& bound);

void SetShaderTextureBinder(ShaderTextureBinder binder);
// Whether texture (may be null) is a texture (class 27 or a subclass) the binder took into bound.
bool BindShaderTexture(Object* texture, ShaderTextureObject& bound);
