/*
 * Runs a camera's image effects and holds the full-screen blit they share. Filters sit in two
 * lists ordered by component, one for after the opaque objects and one for the end of the camera.
 * Prepare takes the pool textures first; without them the two render methods return without
 * drawing. DoRenderAfterOpaque filters m_Temporary into m_SecondTemporary, and DoRender takes the
 * newest of these to the final destination and gives both back. RunChain does the work for both,
 * passing the image from filter to filter, and Blit draws a quad with a material's passes.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const ProfilerInformation gImageEffectsMarker("Camera.ImageEffects", kProfilerRender);
const ProfilerInformation gBlitMarker("Graphics.Blit", kProfilerRender);
const char* const kTemporaryName = "ImageEffects Temp";
const char* const kBlitCopyShaderName = "Hidden/Internal-BlitCopy";
const int kFilterMaterialHideFlags = 61;

// The copy material's instance ID: a material destroyed elsewhere is made again.
int gBlitCopyMaterialID = 0;

// The process-wide state of the chain that runs; saved and restored around each run, so that
// chains of different cameras may nest.
struct ChainState
{
    // Source and destination are the two ends of the whole chain and do not change from filter to
    // filter; insideFilter is true just while a callback runs.
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    bool insideFilter = false;
};
ChainState gChain;

// The component's index among its game object's components, -1 when it is not there.
int ComponentIndex(Object* object)
{
    // The cast gives null for a null object as well as for one that is no component, so both end
    // as -1.
    Tolva::Component* component = dynamic_cast<Tolva::Component*>(object);
    Tolva::GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
        return -1;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (gameObject->GetComponentPtrAtIndex(i) == component)
            return i;
    return -1;
}

// Both capabilities are needed, as the temporaries take the size of the camera, which need not be
// a power of two.
bool CanUseImageFilters()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRT > 0;
}

int DefaultFormat(bool hdr)
{
    GfxDevice& device = GetGfxDevice();
    return hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat();
}

// Null is accepted, so callers pass their pointers untested. The caller's pointer is not cleared;
// one that lives on must be nulled or replaced, or the texture could be returned twice.
void ReturnFilterTextureToPool(RenderTexture* texture)
{
    if (texture != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}
}

// The buffer manager must still exist when this runs.
ImageFilters::~ImageFilters()
{
    ReturnFilterTextureToPool(m_Temporary);
    ReturnFilterTextureToPool(m_SecondTemporary);
}

void ImageFilters::Add(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.afterOpaque ? m_AfterOpaque : m_Regular;
    const int index = ComponentIndex(filter.component);
    auto position = list.begin();
    // The new filter goes behind the last one whose component index is not larger. With indices 0,
    // 2, 3 in the list a new 2 lands between 2 and 3, so equal indices keep the order in which
    // they were added. An index below all others leaves the position at the front.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (ComponentIndex(it->component) <= index)
            position = it + 1;
    list.insert(position, filter);
}

void ImageFilters::Remove(Object* component, ImageFilterCallback callback)
{
    // Both the component and the callback must match, so another callback of the same component
    // stays. Duplicates go together.
    for (std::vector<ImageFilter>* list : {&m_AfterOpaque, &m_Regular})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const ImageFilter& f) { return f.component == component && f.callback == callback; }),
                    list->end());
}

void ImageFilters::RemoveAll()
{
    m_AfterOpaque.clear();
    m_Regular.clear();
}

RenderTexture* ImageFilters::NewTemporary(bool hdr, bool depth) const
{
    // Size and sample count come from the members, so Prepare must have set them before a chain
    // asks for a texture.
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(m_Width, m_Height, depth ? kDepthFormat24 : kDepthFormatNone,
                                                                    RenderTextureFormat(DefaultFormat(hdr)), 0,
                                                                    RenderBufferManager::kRWDefault, m_AntiAliasing);
    if (texture != nullptr)
    {
        texture->SetName(kTemporaryName);
        texture->CorrectVerticalTexelSize(true);
    }
    return texture;
}

void ImageFilters::Prepare(bool force, bool hdr, int antiAliasing, int width, int height)
{
    if (IsEmpty() && !force)
        return;
    if (!CanUseImageFilters())
    {
        LogStringOnce("can't use image filters (npot-RT are not supported or RT are disabled completely)", kLogModeWarning);
        return;
    }
    // The old textures go back before new ones are taken, so the pool can hand them out again. The
    // second pointer is cleared because it is refilled just when there are after-opaque filters,
    // and DoRender prefers it whenever it is set.
    ReturnFilterTextureToPool(m_Temporary);
    ReturnFilterTextureToPool(m_SecondTemporary);
    m_SecondTemporary = nullptr;
    m_Width = width;
    m_Height = height;
    // At least one sample: 0 becomes 1.
    m_AntiAliasing = std::max(antiAliasing, 1);
    m_Temporary = NewTemporary(hdr, true);
    if (!m_AfterOpaque.empty())
    {
        // One filter that converts to LDR is enough to make the chain's output LDR. This texture
        // has no depth of its own; DoRenderAfterOpaque pairs it with the depth of the first.
        bool toLDR = false;
        for (const ImageFilter& filter : m_AfterOpaque)
            toLDR = toLDR || filter.transformsToLDR;
        m_SecondTemporary = NewTemporary(hdr && !toLDR, false);
    }
}

// RunChain asks this before it returns a texture, since the members are given back elsewhere and
// would otherwise go back twice.
bool ImageFilters::IsOwnTemporary(const RenderTexture* texture) const
{
    return texture != nullptr && (texture == m_Temporary || texture == m_SecondTemporary);
}

// Clears the member without returning the texture; the caller does that next.
void ImageFilters::ForgetOwnTemporary(const RenderTexture* texture)
{
    if (texture == m_Temporary)
        m_Temporary = nullptr;
    if (texture == m_SecondTemporary)
        m_SecondTemporary = nullptr;
}

// Passes the image along: after each filter its target becomes the next source and its old source
// the spare for the target after that. The last filter writes to the destination. With two filters
// the first draws into a pool texture and the second from there into the destination. The result
// is false for an empty list, which tells DoRender to copy the image itself.
bool ImageFilters::RunChain(const std::vector<ImageFilter>& list, RenderTexture* source, RenderTexture* destination, bool hdr)
{
    // A callback may render another camera and start a chain of its own; the copy puts this state
    // back when that inner run ends.
    const ChainState saved = gChain;
    RenderTexture* spare = nullptr;
    gChain.source = source;
    gChain.destination = destination;
    bool chainHDR = hdr;
    // Callbacks may add or remove filters; the run works on a copy.
    const std::vector<ImageFilter> filters = list;
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        const bool last = i + 1 == filters.size();
        bool convertedToLDR = false;
        RenderTexture* target = destination;
        if (!last)
        {
            // From a converting filter on, the targets are LDR. An HDR spare no longer fits, so it
            // is dropped here and a new one is taken in the changed format. The members are
            // dropped without being returned.
            if (filter.transformsToLDR && chainHDR)
            {
                chainHDR = false;
                convertedToLDR = true;
                if (!IsOwnTemporary(spare))
                    ReturnFilterTextureToPool(spare);
                spare = nullptr;
            }
            if (spare == nullptr)
                spare = NewTemporary(chainHDR, false);
            target = spare;
        }
        // When the target cannot be created the callback is skipped and source and spare stay, so
        // a following filter reads the same image.
        if (target != nullptr && !target->Create())
            continue;
        // The color is about to be overwritten, but the depth is kept: the target may be
        // m_Temporary, whose depth the camera goes on using after the opaque filters.
        if (target != nullptr)
            target->DiscardContents(true, false);
        gChain.insideFilter = true;
        filter.callback(filter.component, source, target);
        gChain.insideFilter = false;
        // The HDR source cannot serve as a target for the LDR filters that follow, so it goes back
        // now. If it was a member, that is cleared first, so that DoRender or Prepare does not
        // return it again.
        if (convertedToLDR && hdr && source != nullptr)
        {
            ForgetOwnTemporary(source);
            ReturnFilterTextureToPool(source);
            source = nullptr;
        }
        // Blit picks its flip from the sign of the vertical texel size, so it is set again after
        // the callback has had the texture in hand.
        if (source != nullptr)
            source->CorrectVerticalTexelSize(true);
        spare = source;
        source = target;
    }
    if (!IsOwnTemporary(spare))
        ReturnFilterTextureToPool(spare);
    // The destination belongs to the caller and is left alone. After a last filter that ran,
    // source is the destination.
    if (!IsOwnTemporary(source) && source != destination)
        ReturnFilterTextureToPool(source);
    gChain = saved;
    return !filters.empty();
}

RenderTexture* ImageFilters::DoRenderAfterOpaque(bool hdr)
{
    if (!CanUseImageFilters() || m_Temporary == nullptr || m_SecondTemporary == nullptr || m_AfterOpaque.empty())
        return nullptr;
    ProfilerAutoSample sample(&gImageEffectsMarker);
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Camera.ImageEffects");
    RenderTexture* source = m_Temporary;
    RenderTexture* destination = m_SecondTemporary;
    RunChain(m_AfterOpaque, source, destination, hdr);
    // The rest of the camera draws into the filters' output over the opaque objects' depth.
    if (m_Temporary != nullptr && m_SecondTemporary != nullptr)
    {
        const RenderSurfaceHandle color = m_SecondTemporary->GetColorSurfaceHandle();
        RenderTexture* textures[1] = {m_SecondTemporary};
        RenderTexture::SetActive(1, &color, m_Temporary->GetDepthSurfaceHandle(), textures);
    }
    device.EndProfileEvent();
    return m_SecondTemporary;
}

void ImageFilters::DoRender(RenderTexture* destination, bool hdr)
{
    // The second temporary, when there is one, holds the output of the after-opaque filters with
    // the rest of the camera drawn over it.
    RenderTexture* source = m_SecondTemporary != nullptr ? m_SecondTemporary : m_Temporary;
    if (!CanUseImageFilters() || source == nullptr)
        return;
    ProfilerAutoSample sample(&gImageEffectsMarker);
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Camera.ImageEffects");
    // With no filter of its own the list still hands the camera's image on.
    if (!RunChain(m_Regular, source, destination, hdr))
        ImageFiltersBlit::CopyToTarget(source, destination);
    // The members are read afresh, not the local source, because the chain may have returned that
    // texture and cleared its member already.
    ReturnFilterTextureToPool(m_Temporary);
    ReturnFilterTextureToPool(m_SecondTemporary);
    m_Temporary = nullptr;
    m_SecondTemporary = nullptr;
    device.EndProfileEvent();
}

namespace ImageFiltersBlit
{
Tolva::Material* GetBlitCopyMaterial()
{
    if (Object* existing = Object::IDToPointer(gBlitCopyMaterialID))
        return static_cast<Tolva::Material*>(existing);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBlitCopyShaderName) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    Tolva::Material* material = Tolva::Material::CreateMaterial(*shader, kFilterMaterialHideFlags);
    // A failed creation stores 0, so the next call tries again.
    gBlitCopyMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Draws the source over the whole target with one pass, or with all of them for -1. Without
// setTarget the quad goes to whatever target is active. A null material returns before the target
// or any device state is touched.
void Blit(Texture* source, RenderTexture* destination, Tolva::Material* material, int pass, bool setTarget,
          const Vector2f& scale, const Vector2f& offset)
{
    if (material == nullptr)
        return;
    ProfilerAutoSample sample(&gBlitMarker);
    GfxDevice& device = GetGfxDevice();
    if (setTarget)
        RenderTexture::SetActive(destination);

    static const Tintforge::FastPropertyName kMainTex("_MainTex");
    const bool hasMainTex = source != nullptr && material->HasProperty(kMainTex);
    if (hasMainTex)
    {
        material->SetTexture(kMainTex, source);
        material->SetTextureScaleAndOffset(kMainTex, scale, offset);
    }
    const bool flip = source != nullptr && source->GetTexelSizeY() < 0.0f;
    float u = 1.0f, v = 1.0f;
    // A padded texture fills just part of its storage, so the quad's coordinates stop at the edge
    // of the data: 100 data pixels in a width of 128 give u = 0.78125.
    if (source != nullptr && source->GetUsageMode() == kTexUsageAlwaysPadded && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
    {
        u = float(source->GetDataWidth()) / float(source->GetGLWidth());
        v = float(source->GetDataHeight()) / float(source->GetGLHeight());
    }

    // The current matrices are captured before the full-screen ones replace them.
    const DeviceMatricesState savedMatrices(device);
    LoadFullScreenOrthoMatrix(device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    Shader* shader = material->GetShader();
    const int passCount = material->GetPassCount();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    ShaderPassContext& context = GetDefaultPassContext();
    if (pass == -1)
    {
        for (int p = 0; p < passCount; ++p)
        {
            // A pass that yields no channels draws nothing, and the loop goes on with the next.
            if (const ChannelAssigns* channels = material->SetPassSlow(p, context, subShader, true))
                DrawFullscreenQuad(device, *channels, flip, u, v);
            gpu_time_sample();
        }
    }
    else if (pass < 0 || pass >= passCount)
        ErrorString(Format("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass, material->GetName(), passCount).c_str());
    else
    {
        if (const ChannelAssigns* channels = material->SetPassSlow(pass, context, subShader, true))
            DrawFullscreenQuad(device, *channels, flip, u, v);
        gpu_time_sample();
    }
    // The material outlives this call, so it must not keep pointing at a source that may go back
    // to the pool. An invalid pass number reaches this line too.
    if (hasMainTex)
        material->SetTexture(kMainTex, nullptr);
}

void CopyToTarget(Texture* source, RenderTexture* destination)
{
    if (source == nullptr)
        return;
    // If the copy material cannot be made, Blit gets null and returns, leaving the active target
    // unchanged.
    Blit(source, destination, GetBlitCopyMaterial(), -1, true);
}
}
