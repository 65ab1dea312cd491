#pragma once

// What GUI drawing draws with, each made on first need and kept for the run: the blit material
// (unclipped copies), the clip material (textures cut at the GUI clip rectangle), the clip-text
// material (text cut likewise) and the 16 x 16 clip texture "TolvaGUIClip" that the clip
// materials sample through "_GUIClipTexture". Main thread only.

class Texture2D;
namespace Tolva { class Material; }

// Null while the built-in resources lack the shader, or the device runs none of its programs.
Tolva::Material* GetGUIBlitMaterial();
Tolva::Material* GetGUIClipMaterial();
Tolva::Material* GetGUIClipTextMaterial();

// Makes the clip texture when it does not exist (any more): opaque inside, a transparent
// one-pixel border, point filtered and clamped; binds it as the global "_GUIClipTexture".
void       InitializeGUIClipTexture();
Texture2D* GetGUIClipTexture();
