#pragma once

// The readable check of the pixel calls scripts make on 2D textures and cube maps.

class Texture2D;

// Whether scripts may reach the texture's pixels; when not, raises the engine's exception naming
// the texture ("Texture '<name>' is not readable, ...") and answers false.
bool CheckTextureReadableForScripts(const Texture2D& texture);
