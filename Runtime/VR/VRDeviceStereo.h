#pragma once

// Stereo on a stereoscopic display: each eye is the camera moved half its stereo separation to
// the side, drawn into the display's eye target. Enabled while the screen is stereoscopic.

#include "Runtime/VR/VRDevice.h"

class VRDeviceStereo : public VRDevice
{
public:
    VRDeviceType GetDeviceType() const override { return kVRDeviceStereo; }
    bool GetEnabled() override;
    // Its eyes' projections are the camera's own, so the skybox is drawn around the camera.
    bool UsesEyeProjectionForSkybox() override { return false; }
    void SetupEye(int eye) override;
    void GetCullingMatrices(const Matrix4x4f& cameraWorldToCamera, const Matrix4x4f& cameraProjection, Matrix4x4f& view,
                            Matrix4x4f& projection) override;

protected:
    void OnEndCamera() override;
};

// The one view and projection that cull both eyes of a camera whose eyes sit separation apart:
// the view moves back until the frustum of the field of view (degrees) holds both eyes'
// frusta, whatever the separation.
void GetStereoCullingMatrices(const Matrix4x4f& cameraWorldToCamera, float separation, float fovDegrees, float aspect,
                              float zNear, float zFar, Matrix4x4f& view, Matrix4x4f& projection);
