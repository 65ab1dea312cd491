#pragma once

#include "Runtime/Graphics/Textures/Texture.h"

// The texture that stands for the back buffer when the screen is drawn onto itself through the
// blit material: it has only a size (the screen's) and a texture identifier, no pixels, and
// reports the plain texture class. Made from code only (ScreenManager::SetupScreenBlitPass).
class ScreenBlitTexture : public Texture
{
public:
    ScreenBlitTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

    // A new texture with an instance ID, reset, awake and hidden (hide flags 61).
    static ScreenBlitTexture* CreateFromCode();

    // Forgets the identifier in the device's texture-identifier map only.
    void MainThreadCleanup() override;

    TextureDimension GetDimension() const override          { return kTexDim2D; }
    uint32_t GetStorageMemorySize() const override          { return 0; }
    int      GetDataWidth() const override                  { return m_Width; }
    int      GetDataHeight() const override                 { return m_Height; }
    void     ApplySettings() override                       {}
    void     UnloadFromGfxDevice(bool) override             {}
    void     UploadToGfxDevice() override                   {}
    bool     ExtractImageImpl(ImageReference*, ImageReference::BlitMode, bool, int) const override { return false; }

    // Stores the size and the texel size 1/width, 1/height.
    void     SetSize(int width, int height);

protected:
    ~ScreenBlitTexture() override {}

private:
    int m_Width = 0;
    int m_Height = 0;
};
