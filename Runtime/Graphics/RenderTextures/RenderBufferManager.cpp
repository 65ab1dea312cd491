/*
 * Lends out temporary render textures and takes them back, so that requests with the same
 * description can share one texture. GetTempBuffer settles formats and size, then reuses a match
 * from the free list or makes a new texture; ReleaseTempBuffer moves it from the taken set to the
 * free list, stamped with the current frame. GarbageCollectTempBuffers advances that frame count
 * and destroys entries left free too long. Both collections hold instance IDs rather than
 * pointers, so each use looks the texture up again.
 */
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RendererCameraAccess.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const ProfilerInformation gCollectMarker("RenderTexture.GarbageCollectTemporary", kProfilerRender);
const int kPoolHideFlags = 61;

bool IsPowerOfTwo(int value)
{
    // A power of two shares no bits with its predecessor: 8 & 7 is 0, while 6 & 5 is 4. The first
    // test rules out zero and negatives.
    return value > 0 && (value & (value - 1)) == 0;
}

RenderTexture* Resolve(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    // An ID may no longer name a live object, or may name one of another class; both give null.
    return object != nullptr && object->IsDerivedFrom(RenderTexture::GetClassIDStatic()) ? static_cast<RenderTexture*>(object) : nullptr;
}

void CleanupPoolOnQuit()
{
    GetRenderBufferManager().Cleanup();
}

// A scene load that replaces the loaded scenes frees every temporary not taken.
void CollectPoolAfterSceneLoad()
{
    // Zero is enough because the collection raises the frame count first, which makes every free
    // entry at least one frame old.
    GetRenderBufferManager().GarbageCollectTempBuffers(0);
}
}

RenderBufferManager& GetRenderBufferManager()
{
    // The manager is created on first use, so the two callbacks are registered once, together with
    // it.
    static RenderBufferManager* manager = nullptr;
    if (manager == nullptr)
    {
        manager = new RenderBufferManager();
        GlobalCallbacks::Get().playerQuit.Register(CleanupPoolOnQuit);
        GlobalCallbacks::Get().sceneLoaded.Register(CollectPoolAfterSceneLoad);
    }
    return *manager;
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                                  uint32_t flags, int readWrite, int antiAliasing)
{
    // The default formats are replaced by the device's real ones before the search, as free
    // textures are compared by concrete format.
    if (colorFormat == kRTFormatDefault && IsGfxDevice())
        colorFormat = RenderTextureFormat(GetGfxDevice().GetDefaultRTFormat());
    else if (colorFormat == kRTFormatDefaultHDR && IsGfxDevice())
        colorFormat = RenderTextureFormat(GetGfxDevice().GetDefaultHDRRTFormat());
    const TextureDimension dim = (flags & kRBCubemap) != 0 ? kTexDimCube : kTexDim2D;
    const bool wantSRGB = readWrite == kRWsRGB || (readWrite == kRWDefault && GetActiveColorSpace() == 1);
    const int defaultHDR = IsGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    // Matched against what the texture's setter keeps: sRGB only in linear colour space.
    const bool sRGB = wantSRGB && colorFormat != defaultHDR && GetActiveColorSpace() == 1;

    // A size that is not positive asks for the current camera's viewport: both sizes come from it,
    // a negative one dividing it.
    if (width <= 0 || height <= 0)
    {
        int viewportWidth = 0, viewportHeight = 0;
        if (dim == kTexDimCube || !GetRendererCurrentViewportSize(viewportWidth, viewportHeight))
            return nullptr;
        // With a 1920 x 1080 viewport, width -2 and height 0 give 960 x 1080.
        width = width < 0 ? viewportWidth / -width : viewportWidth;
        height = height < 0 ? viewportHeight / -height : viewportHeight;
        // A divisor larger than the viewport rounds down to 0, which is refused.
        if (width <= 0 || height <= 0)
            return nullptr;
    }
    if (dim == kTexDimCube && (!IsPowerOfTwo(width) || width != height))
        return nullptr;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    const bool sampleOnlyDepth = (flags & kRBSampleOnlyDepth) != 0;
    const bool fromScript = (flags & kRBCreatedFromScript) != 0;
    // The first entry that agrees in every compared property is taken. Entries whose texture is
    // gone are passed over and left for the garbage collection to remove.
    for (std::list<FreeEntry>::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end(); ++it)
    {
        RenderTexture* texture = Resolve(it->instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat ||
            texture->GetDimension() != dim || texture->GetSRGBReadWrite() != sRGB || texture->GetAntiAliasing() != antiAliasing ||
            texture->GetSampleOnlyDepth() != sampleOnlyDepth || texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        // This invalidates the iterator, which is fine as the loop is left by the return below and
        // texture is already resolved.
        m_FreeTextures.erase(it);
        m_TakenTextures.insert(texture->GetInstanceID());
        // The previous borrower may have changed the sampling settings, so they are reset before
        // the texture is lent again.
        texture->GetSettings().Reset();
        texture->GetSettings().m_WrapMode = 1;
        texture->GetSettings().m_Aniso = 0;
        texture->ApplySettings();
        texture->SetCreatedFromScript(fromScript);
        if (fromScript)
            texture->DiscardContents();
        return texture;
    }

    // Size, format and the other properties are set before AwakeFromLoad and Create, so that both
    // see the finished description.
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    ++m_TempBufferCounter;
    texture->Reset();
    texture->SetHideFlags(kPoolHideFlags);
    texture->SetName(Format("TempBuffer %d %ix%i", m_TempBufferCounter, width, height).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dim);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetSampleOnlyDepth(sampleOnlyDepth);
    texture->SetCreatedFromScript(fromScript);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Script textures are returned without being created here. For the others a failed Create
    // destroys the texture before it enters the taken set, and the caller gets null.
    if (!fromScript && !texture->Create())
    {
        DestroySingleObject(texture);
        return nullptr;
    }
    m_TakenTextures.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Only textures on loan can be returned, so releasing one twice logs the error the second time
    // instead of listing it twice.
    std::set<int>::iterator taken = m_TakenTextures.find(texture->GetInstanceID());
    if (taken == m_TakenTextures.end())
    {
        ErrorStringObject("Attempting to release RenderTexture that were not gotten as a temp buffer", texture->GetInstanceID());
        return;
    }
    m_TakenTextures.erase(taken);
    // The frame stamp is what the garbage collection measures the entry's age from.
    m_FreeTextures.push_back(FreeEntry{ m_CurrentFrame, texture->GetInstanceID() });
}

void RenderBufferManager::GarbageCollectTempBuffers(int frames)
{
    ++m_CurrentFrame;
    for (std::list<FreeEntry>::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end();)
    {
        const int age = m_CurrentFrame - it->frameReleased;
        // With frames = 2, an entry released at frame 10 survives frames 11 and 12 and goes at 13.
        // A negative age also counts as expired.
        if (age <= frames && age >= 0)
        {
            ++it;
            continue;
        }
        if (RenderTexture* texture = Resolve(it->instanceID))
        {
            ProfilerAutoSample sample(&gCollectMarker, it->instanceID);
            DestroySingleObject(texture);
        }
        // The entry goes even if its texture was already destroyed; erase returns the next entry,
        // so the loop does not advance separately.
        it = m_FreeTextures.erase(it);
    }
}

void RenderBufferManager::Cleanup()
{
    for (const FreeEntry& entry : m_FreeTextures)
        if (RenderTexture* texture = Resolve(entry.instanceID))
            DestroySingleObject(texture);
    // Textures still on loan are destroyed as well, so pointers held by borrowers must not be used
    // after this.
    for (int instanceID : m_TakenTextures)
        if (RenderTexture* texture = Resolve(instanceID))
            DestroySingleObject(texture);
    m_FreeTextures.clear();
    m_TakenTextures.clear();
}
