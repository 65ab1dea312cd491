// Installs the grab of grab passes: the current camera's screen copied into temporary render
// textures bound as global textures of the pass context.

#include "Runtime/Camera/GrabPassHooks.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TextureShaderBinding.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassAccess.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <vector>

namespace
{
// A grab pass asks for the screen through the installed access table; the current camera's target
// is then copied into a pooled temporary texture, which is bound in the pass context. The unnamed
// grab is taken afresh on each request, while a named one is copied once and reused as long as its
// texture resolves. Both are remembered by instance ID in shared globals until ReleaseGrabTextures
// hands them back, at player quit or on uninstall.
struct NamedGrab
{
    int name;
    int textureInstanceID;      // 0: the pool gave none
};

// 0 means that no unnamed grab is held.
int gUnnamedGrab = 0;
std::vector<NamedGrab> gNamedGrabs;

// Looks the texture up anew on each use and checks its class, so an ID that no longer leads to a
// render texture gives null instead of a stale pointer.
RenderTexture* ResolveGrab(int instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(RenderTexture::GetClassIDStatic()) ? static_cast<RenderTexture*>(object) : nullptr;
}

void ReleaseGrab(int instanceID)
{
    if (RenderTexture* texture = ResolveGrab(instanceID))
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

int RoundHalfUp(float value)
{
    // For sizes from zero up, 639.5 gives 640 and 639.4 gives 639.
    return static_cast<int>(value + 0.5f);
}

// Sized like the active render texture, or like the camera's rectangle when none is active. The
// pool may give null, which callers must handle.
RenderTexture* TakeGrabTexture(const Camera& camera)
{
    int width, height;
    if (const RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        const Rectf rect = camera.GetCameraRect();
        width = RoundHalfUp(rect.width);
        height = RoundHalfUp(rect.height);
    }
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(
        width, height, kDepthFormat24, camera.GetUsingHDR() ? kRTFormatDefaultHDR : kRTFormatDefault, 0, RenderBufferManager::kRWDefault, 1);
    if (texture != nullptr)
        texture->SetName("GrabPass Temp");
    return texture;
}

bool GrabScreenIntoContext(int textureName, ShaderPassContext& context)
{
    RenderTexture* texture = GrabScreenForPass(GetRenderManager().GetCurrentCamera(), textureName);
    if (texture == nullptr)
        return false;
    texture->SetFilterMode(1);
    // Looked up once, on the first successful grab, and kept for later calls.
    static const int kGrabTextureName = GetFastPropertyNameID("_GrabTexture");
    const ShaderTextureObject bound = GetShaderTextureObject(*texture, true);
    // The name -1 stands for the unnamed grab, which is bound as _GrabTexture.
    context.properties.SetTexture(textureName != -1 ? textureName : kGrabTextureName, &bound);
    return true;
}

const GrabPassAccess kGrabPassAccess = {GrabScreenIntoContext};

void InstallGrabPassAccess(void*)
{
    SetGrabPassAccess(&kGrabPassAccess);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The test keeps a repeated install from registering the callback twice.
    if (!callbacks.playerQuit.IsRegistered(ReleaseGrabTextures))
        callbacks.playerQuit.Register(ReleaseGrabTextures);
}

void UninstallGrabPassAccess(void*)
{
    // Access is withdrawn before the textures are released, so no new grab can start through it
    // meanwhile.
    SetGrabPassAccess(nullptr);
    GlobalCallbacks::Get().playerQuit.Unregister(ReleaseGrabTextures);
    ReleaseGrabTextures();
}

InitCleanupRegistration gGrabPassAccess(InstallGrabPassAccess, UninstallGrabPassAccess);
}

RenderTexture* GrabScreenForPass(Camera* camera, int textureName)
{
    if (camera == nullptr || !IsGfxDevice())
        return nullptr;
    RenderTexture* texture = nullptr;
    if (textureName == -1)
    {
        // The old texture goes back to the pool before a new one is taken, so at most one unnamed
        // grab is held. A pointer from an earlier unnamed grab must not be used after this.
        ReleaseGrab(gUnnamedGrab);
        texture = TakeGrabTexture(*camera);
        gUnnamedGrab = texture != nullptr ? texture->GetInstanceID() : 0;
    }
    else
    {
        // An entry whose texture is gone, or was never given, is passed over, and a new entry is
        // appended behind it.
        for (const NamedGrab& grab : gNamedGrabs)
            if (grab.name == textureName && ResolveGrab(grab.textureInstanceID) != nullptr)
                return ResolveGrab(grab.textureInstanceID);
        texture = TakeGrabTexture(*camera);
        gNamedGrabs.push_back(NamedGrab{textureName, texture != nullptr ? texture->GetInstanceID() : 0});
    }
    if (texture != nullptr)
        CopyActiveTargetInto(*texture, *camera);
    return texture;
}

// Can run twice, at quit and on uninstall: the second run finds 0 and an empty list.
void ReleaseGrabTextures()
{
    ReleaseGrab(gUnnamedGrab);
    gUnnamedGrab = 0;
    for (const NamedGrab& grab : gNamedGrabs)
        ReleaseGrab(grab.textureInstanceID);
    gNamedGrabs.clear();
}

void CopyActiveTargetInto(RenderTexture& texture, const Camera& camera)
{
    const Rectf rect = camera.GetRenderRectangle();
    const int left = RoundHalfUp(rect.x), bottom = RoundHalfUp(rect.y);
    // Clamped to the texture: a 640-pixel rectangle into a 512-pixel texture copies 512 columns,
    // from the left edge. An empty rectangle copies nothing.
    const int width = std::min(RoundHalfUp(rect.width), texture.GetWidth());
    const int height = std::min(RoundHalfUp(rect.height), texture.GetHeight());
    if (width <= 0 || height <= 0)
        return;
    texture.GrabPixels(left, bottom, width, height);
    texture.CorrectVerticalTexelSize(false);
}
