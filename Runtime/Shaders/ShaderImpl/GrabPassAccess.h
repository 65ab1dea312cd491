#pragma once

// What applying a grab pass needs of the cameras: the screen the current camera has drawn so far,
// copied into a texture that later passes read. Cameras live in a higher area, which installs
// this at start-up; until then a grab pass binds nothing.

struct ShaderPassContext;

struct GrabPassAccess
{
    // Copies the current camera's screen for a grab pass whose texture property is textureName
    // (-1: "_GrabTexture") and binds the copy under that name among context's properties; false,
    // binding nothing, without a current camera or a texture to copy into.
    bool (*grabScreen)(int textureName, ShaderPassContext& context);
};

void SetGrabPassAccess(const GrabPassAccess* access);  // null uninstalls
// The installed access's grab; false without one.
bool GrabScreenForGrabPass(int textureName, ShaderPassContext& context);
