#pragma once

// The small textures the engine generates at start-up instead of loading them: neutral defaults,
// lighting lookup tables, a rotation noise, the LOD dither masks and a black cube map. They live
// for the whole run, hidden and unsaved, and are bound to the device's built-in texture
// properties so that every shader sees them under fixed names.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Cubemap;
class Texture;
class Texture2D;

// Creates every built-in texture once (later calls return at once), then binds them to the
// current device's built-in texture properties. Runs at start-up once the device exists.
void        InitializeBuiltinTextures();
// Binds the built-in textures to the device's built-in texture properties ("white", "bump", ...).
void        SetBuiltinShaderTextures();
// Destroys them (at shutdown); a later InitializeBuiltinTextures makes them again.
void        CleanupBuiltinTextures();

// The textures, or null before they exist.
Texture2D*  GetBuiltinWhiteTexture();
Texture2D*  GetBuiltinBlackTexture();
Texture2D*  GetBuiltinAttenuationTexture();
Texture2D*  GetBuiltinHaloTexture();
Cubemap*    GetBlackCubeTexture();
// Any built-in texture by its name ("TolvaWhite", "TolvaDitherMask2D", ...), or null.
Texture*    FindBuiltinTexture(const char* name);
TextureID   GetBuiltinBlackTextureID();
TextureID   GetBuiltinBlackCubeTextureID();

// The device identifier of the default texture of a dimension (2 2D, 3 3D, 4 cube, 5 any; 0 for
// the others and for a 3D texture the device could not make).
TextureID   GetDefaultTextureIDForDimension(int dimension);
// The default texture value of a dimension 0 to 5 (the one for "any" carries no texture).
const BuiltinTexEnv& GetDefaultTexEnvForDimension(int dimension);
