#pragma once

// Grab passes: the screen a camera has drawn so far, copied into temporary render textures that
// later passes read. The unnamed grab ("_GrabTexture") is copied every time; a named one once
// per camera render, then handed out again. Main thread only.

class Camera;
class RenderTexture;

// The grab texture for a grab pass named textureName (-1: unnamed) while camera renders, copied
// from the active render target unless this camera render already grabbed that name; null
// without a camera or when the pool gives no texture.
RenderTexture* GrabScreenForPass(Camera* camera, int textureName);
// Copies the camera's rectangle of the active render target into the texture's lower left corner
// (as much as fits); its vertical texel size then reads the copy upright.
void CopyActiveTargetInto(RenderTexture& texture, const Camera& camera);
// Returns every grab texture to the temporary-texture pool; the next grab copies afresh. Runs
// at the end of each camera render and when the player quits.
void ReleaseGrabTextures();
