#pragma once

// Soft stereo in one window: each eye renders into a texture of the window's size, and at the
// frame's end the two are drawn side by side, the left eye on the left. Enabled from the start.

#include "Runtime/VR/VRDeviceStereo.h"

class RenderTexture;

class VRDeviceSplit : public VRDeviceStereo
{
public:
    ~VRDeviceSplit() override;

    VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }
    bool GetEnabled() override { return m_Enabled; }
    void BeginFrame() override;
    void EndFrame() override;
    void SetupEye(int eye) override;

    RenderTexture* GetEyeTexture(int eye) const { return eye == 0 || eye == 1 ? m_EyeTextures[eye] : nullptr; }

protected:
    void OnBeginCamera() override;
    void OnEndCamera() override;

private:
    void DrawEyesSideBySide();
    void ReleaseEyeTextures();

    RenderTexture* m_EyeTextures[2] = {nullptr, nullptr};
};
