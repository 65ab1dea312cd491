#pragma once

// What the renderers that build their geometry per camera read of a camera. Cameras live in a
// higher area, which installs these at start-up; until then no camera is current and a camera's
// matrices read as identity.

#include "Runtime/Math/Rect.h"

class Camera;
class Matrix4x4f;

struct RendererCameraAccess
{
    void    (*getMatrices)(Camera& camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld);
    Camera* (*getCurrentCamera)();      // null when no camera renders
    void    (*getScreenViewportSize)(Camera& camera, int& width, int& height);  // its integer screen viewport
    bool    (*getRenderingViewport)(Camera& camera, RectInt& viewport);         // the same while it renders; false otherwise
};

void SetRendererCameraAccess(const RendererCameraAccess* access);  // null uninstalls
// the camera's world-to-camera and camera-to-world matrices
void GetRendererCameraMatrices(Camera& camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld);
// the render manager's current camera; null without one
Camera* GetRendererCurrentCamera();
// the size of the current camera's integer screen viewport; false without a current camera
bool GetRendererCurrentViewportSize(int& width, int& height);
// the current camera's integer screen viewport while that camera renders; false otherwise
bool GetRendererRenderingViewport(RectInt& viewport);
