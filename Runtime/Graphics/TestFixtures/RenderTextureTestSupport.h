#pragma once

// Render textures made through the class registry and destroyed with their holder, on a recording
// device that is current while the fixture lives. Tests only.

#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <memory>
#include <string>

struct DestroyRenderTexture
{
    void operator()(RenderTexture* texture) const { DestroySingleObject(texture); }
};
typedef std::unique_ptr<RenderTexture, DestroyRenderTexture> RenderTexturePtr;

// A described render texture (not created), as code makes one: reset, then the setters, then awake.
inline RenderTexturePtr NewRenderTexture(int width, int height, RenderTextureFormat format = kRTFormatARGB32,
                                         DepthBufferFormat depth = kDepthFormat24)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(depth);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return RenderTexturePtr(texture);
}

// A recording device of a profile that is the current device while it lives; the renderer kind
// may be changed to test rules that depend on it.
class CurrentRecordingDevice : public RecordingGfxDevice
{
public:
    explicit CurrentRecordingDevice(const std::string& profile) : RecordingGfxDevice(profile) { SetGfxDevice(this); }
    ~CurrentRecordingDevice() override { SetGfxDevice(nullptr); }
    void SetRendererKind(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
};

// A log-capturing test with a current recording device of the profile ("glcore45" unless told).
class RenderTextureTest : public TextureLogTest
{
protected:
    explicit RenderTextureTest(const std::string& profile = "glcore45") : device(profile) {}

    CurrentRecordingDevice device;
};
