// The unified GL device's render targets, render surfaces, textures and read-back.

#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/GrabGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
// A null surface stays null through the cast, so callers cast first and test afterwards. The cast
// itself checks nothing: the record must really be a RenderSurfaceGLES.
RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// Counts the base level plus one for each halving of the larger side down to 1. A 256x64 surface
// gives 9 levels, and a side of 5 gives 3 (5, 2, 1). Sizes of 1 or less give 1.
int GetFullMipCount(int width, int height)
{
    int count = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

// Dimensions other than cube and 3D fall through to a plain 2D texture.
GLenum GetSurfaceTextureTarget(const RenderSurfaceBase& surface)
{
    return surface.dim == kTexDimCube ? GL_TEXTURE_CUBE_MAP : surface.dim == kTexDim3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
}

// A non-zero colour space counts as sRGB only where the context can read and write it; elsewhere
// the texture is treated as linear.
bool IsSRGBColorSpace(int colorSpace)
{
    return colorSpace != 0 && GetGraphicsCaps().hasSRGBReadWrite;
}
}

// Applies a new set of targets, or returns early when the requested set-up already matches. The
// load and store actions are written to the surfaces before that test, so binding the same targets
// again still updates their actions.
void GfxDeviceGLES::SetRenderTargets(const GfxRenderTargetSetup& setup)
{
    // The binding's actions become the surfaces' own, which the framebuffer cache reads (and
    // resets) when the set-up is applied or left.
    const auto pend = [](RenderSurfaceBase* surface, uint8_t load, uint8_t store) {
        if (surface == nullptr)
            return;
        // Zero means that the binding states no action, so whatever the surface already holds
        // stays in force.
        if (load != 0)
            surface->loadAction = load;
        if (store != 0)
            surface->storeAction = store;
    };
    for (int i = 0; i < setup.colorCount && i < GfxRenderTargetSetup::kMaxColorTargets; ++i)
        pend(setup.color[i].object, setup.colorLoadAction[i], setup.colorStoreAction[i]);
    pend(setup.depth.object, setup.depthLoadAction, setup.depthStoreAction);
    const FramebufferKeyGLES key = MakeFramebufferKeyGLES(setup);
    const GfxRenderTargetSetup& requested = m_Framebuffers->GetRequestedSetup();
    // An equal key is not enough: a set-up with another first colour record is still applied,
    // because the requested set-up is also used to tell which surface is bound, as in
    // CaptureScreenshot. On the early return the viewport keeps its current value.
    if (key == MakeFramebufferKeyGLES(requested) && setup.color[0].object == requested.color[0].object)
        return;
    // What was drawn into the outgoing targets is done: their mip levels follow.
    m_Framebuffers->GenerateMipmaps();
    m_Framebuffers->SetRenderTargets(setup);
    // Changing targets also changes the cache's viewport. The device's copy has to follow, since
    // CaptureScreenshot later restores from it.
    m_Viewport = m_Framebuffers->GetViewport();
}

// Only index 0 falls back to the back buffer. A higher index with nothing bound gives a handle
// holding null, so callers can tell an empty slot from the default target.
RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    RenderSurfaceGLES* surface = m_Framebuffers != nullptr ? m_Framebuffers->GetActiveColor(index) : nullptr;
    return RenderSurfaceHandle(surface != nullptr || index != 0 ? surface : m_BackBufferColor);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    RenderSurfaceGLES* surface = m_Framebuffers != nullptr ? m_Framebuffers->GetActiveDepth() : nullptr;
    return RenderSurfaceHandle(surface != nullptr ? surface : m_BackBufferDepth);
}

// Before the framebuffer cache exists the back buffer counts as the one target, which agrees with
// the fallback for index 0 in GetActiveRenderColorSurface.
int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return m_Framebuffers != nullptr ? m_Framebuffers->GetActiveColorCount() : 1;
}

// Gives a colour surface its GL object: a renderbuffer when it has no texture ID, otherwise
// storage for its texture. The format row and sample count are written to the record first, so a
// placeholder without storage carries them too.
bool GfxDeviceGLES::CreateColorRenderSurfacePlatform(RenderSurfaceBase* base, int renderTextureFormat)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    const int row = m_Api.formats.GetRenderTextureFormatRow(renderTextureFormat, (surface->flags & kSurfaceSRGB) != 0);
    // A placeholder never attached (the colour side of a depth texture) needs no colour format.
    if (row <= 0 && HasSurfaceStorage(surface))
    {
        ErrorString(Format("RenderTexture: render texture format %d is not supported by this OpenGL context", renderTextureFormat).c_str());
        return false;
    }
    surface->formatRow = row;
    // The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when its bounds
    // cross. With a limit of 4, a request for 8 samples becomes 4 and a request for 0 becomes 1;
    // with a limit of 0, both become 1.
    surface->samples = std::clamp(surface->samples, 1, std::max(GetGraphicsCapsGLES().maxAASamples, 1));
    // The texture's record is made even for a placeholder, so it knows its render texture format
    // before the storage test below returns.
    if (surface->textureID != 0)
        m_Textures.Make(surface->textureID, surface->dim).renderTextureFormat = renderTextureFormat;
    if (!HasSurfaceStorage(surface))
        return true;
    // Without a texture ID nothing samples the surface, so a renderbuffer will do. The sample
    // count goes to this path alone; the texture storage below is made without it.
    if (surface->textureID == 0)
    {
        surface->renderbuffer = m_Api.CreateRenderbuffer(surface->samples, row, surface->width, surface->height);
        return surface->renderbuffer != 0;
    }
    const GLuint texture = m_Textures.GetName(surface->textureID);
    const GLenum target = GetSurfaceTextureTarget(*surface);
    // Storage is allocated for the whole mip chain at once, so the level count must be settled
    // here. A 512x512 surface with mipmaps asks for 10 levels.
    const int levels = (surface->flags & kSurfaceHasMipmaps) != 0 ? GetFullMipCount(surface->width, surface->height) : 1;
    m_Api.SetTexture(0, texture, target);
    m_Api.CreateTextureStorage(texture, target, row, levels, surface->width, surface->height, std::max(surface->depth, 1));
    if (target == GL_TEXTURE_2D)
    {
        // The fields run in the order SetTextureParams fills them: wrap 1, bilinear filter, no
        // anisotropy, no bias, no mip levels, then shadow mode 2, which samples without comparing.
        const GLTextureSampling sampling = { 1, 1, 0, 0.0f, false, 2, 0 };
        m_Api.SetTextureSampling(texture, target, sampling);
    }
    return true;
}

// The depth counterpart of CreateColorRenderSurfacePlatform. A depth format with no row is a
// success here, not an error, because a target may do without depth.
bool GfxDeviceGLES::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* base, DepthBufferFormat depthFormat)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    const int row = m_Api.formats.GetDepthFormatRow(depthFormat);
    surface->formatRow = row;
    surface->samples = std::clamp(surface->samples, 1, std::max(GetGraphicsCapsGLES().maxAASamples, 1));
    if (surface->textureID != 0)
        m_Textures.Make(surface->textureID, surface->dim);
    if (row <= 0)
    {
        // A target without depth: the record stands in the set-up and attaches nothing.
        surface->flags |= kSurfaceNoStorage;
        return true;
    }
    if (!HasSurfaceStorage(surface))
        return true;
    const bool stencil = m_Api.formats.IsDepthStencilRow(row);
    if (surface->textureID == 0)
    {
        // Where depth and stencil cannot share one packed format, the stencil gets a renderbuffer
        // of its own. It takes the same samples and size as the depth, since a framebuffer is
        // incomplete when its attachments differ in sample count.
        surface->renderbuffer = m_Api.CreateRenderbuffer(surface->samples, row, surface->width, surface->height);
        if (stencil && GetGraphicsCaps().hasStencilInDepthTexture && !GetGraphicsCapsGLES().hasPackedDepthStencil)
            surface->stencilRenderbuffer = m_Api.CreateRenderbuffer(surface->samples, 31, surface->width, surface->height);
        return surface->renderbuffer != 0;
    }
    const GLuint texture = m_Textures.GetName(surface->textureID);
    const GLenum target = GetSurfaceTextureTarget(*surface);
    m_Api.SetTexture(0, texture, target);
    // A depth texture has a single level and a single slice, whatever mipmap flag the surface
    // carries.
    m_Api.CreateTextureStorage(texture, target, row, 1, surface->width, surface->height, 1);
    if (target == GL_TEXTURE_2D)
    {
        // A shadow map compares against the stored depth; others sample it plainly.
        const GLTextureSampling sampling = { 1, 1, 0, 0.0f, false, (surface->flags & kSurfaceShadowMap) != 0 ? 0 : 2, 0 };
        m_Api.SetTextureSampling(texture, target, sampling);
    }
    return true;
}

// Takes a surface out of the framebuffer cache and then deletes its GL objects. In the other
// order, cached framebuffers would still refer to names that GL is free to hand out again. Back
// buffer surfaces are left alone, as is a null one.
void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* base)
{
    RenderSurfaceGLES* surface = AsGLES(base);
    if (surface == nullptr || surface->backBuffer)
        return;
    m_Framebuffers->ReleaseSurface(surface, m_Contexts);
    // Releasing a surface that was bound can change the active target, so the viewport is read
    // again.
    m_Viewport = m_Framebuffers->GetViewport();
    m_Textures.Delete(surface->textureID);
    m_Api.DeleteRenderbuffer(surface->renderbuffer);
    m_Api.DeleteRenderbuffer(surface->stencilRenderbuffer);
    // The names are zeroed so that the record no longer points at deleted renderbuffers.
    surface->renderbuffer = surface->stencilRenderbuffer = 0;
}

// Copies a renderbuffer's colour into the destination's texture with a framebuffer blit. Surfaces
// of the wrong kind, or without the GL object needed, are reported with a warning and left as they
// were.
void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES* source = AsGLES(sourceHandle.object);
    RenderSurfaceGLES* destination = AsGLES(destinationHandle.object);
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    if (source->renderbuffer == 0 || m_Textures.GetName(destination->textureID) == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    m_Compute.IssueTextureBarrier(destination->textureID, kGLBarrierFramebuffer);
    m_Framebuffers->Prepare();
    const GLuint from = m_Framebuffers->GetFramebufferForColor(source);
    const GLuint to = m_Framebuffers->GetFramebufferForColor(destination);
    // Both rectangles take the destination's size, because GL rejects a multisampled blit that
    // scales.
    GLBlitRequest request = { from, 3, to, 0, { 0, 0, destination->width, destination->height },
                              { 0, 0, destination->width, destination->height }, kGLBlitColor };
    m_Api.BlitFramebuffer(request);
}

// Copies depth from the framebuffer now bound into the given depth surface. The first handle is
// ignored: the source is whatever is active at the time of the call.
void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES* depth = AsGLES(depthHandle.object);
    if (depth == nullptr || depth->colorSurface || !HasSurfaceStorage(depth))
        return;
    m_Compute.IssueTextureBarrier(depth->textureID, kGLBarrierFramebuffer);
    if (!GetGraphicsCapsGLES().hasFramebufferBlit)
        return;
    m_Framebuffers->Prepare();
    const GLuint from = m_Framebuffers->GetCurrentFramebuffer();
    const GLuint to = m_Framebuffers->GetFramebufferForDepth(depth);
    // The same framebuffer on both sides means the depth surface is already the one being drawn
    // to, so there is nothing to copy.
    if (from == to)
        return;
    m_Api.BlitFramebufferRect(from, to, depth->width, depth->height, kGLBlitDepth);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* base, const char* name)
{
    const RenderSurfaceGLES* surface = AsGLES(base);
    if (surface == nullptr || name == nullptr || !HasSurfaceStorage(surface) || surface->backBuffer)
        return;
    // The texture is preferred and the renderbuffer is the alternative, matching how the surface
    // was created. A length of -1 marks a null-terminated name, as in glObjectLabel.
    if (const GLuint texture = m_Textures.GetName(surface->textureID))
        m_Api.ObjectLabel(kGLLabelTexture, texture, -1, name);
    else if (surface->renderbuffer != 0)
        m_Api.ObjectLabel(kGLLabelRenderbuffer, surface->renderbuffer, -1, name);
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    GrabIntoTextureGLES(m_Api, *m_Framebuffers, m_Textures, m_Compute, AsGLES(color.object), x, y, width, height);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    m_Framebuffers->DiscardContents(AsGLES(handle.object));
}

// The shared end of the 2D, cube and 3D uploads. Sizes are checked while still signed, because a
// negative dataSize cast to size_t would turn into a huge one. For 2D and 3D textures faceDataSize
// is the whole data size.
bool GfxDeviceGLES::UploadTextureOfKind(TextureID textureID, int target, const uint8_t* data, int dataSize, int faceDataSize, int width,
                                        int height, int depth, int textureFormat, int mipCount, int colorSpace)
{
    if (textureID == 0 || data == nullptr || dataSize <= 0 || width <= 0 || height <= 0)
    {
        ErrorString(Format("OpenGL: refused a texture upload of %d bytes for texture %d", dataSize, textureID).c_str());
        return false;
    }
    m_Compute.IssueTextureBarrier(textureID, kGLBarrierTextureUpdate);
    return m_Textures.Upload(textureID, target, data, static_cast<size_t>(dataSize), static_cast<size_t>(faceDataSize), width, height,
                             depth, textureFormat, mipCount, IsSRGBColorSpace(colorSpace)) > 0;
}

void GfxDeviceGLES::UploadTexture2D(TextureID textureID, TextureDimension, const uint8_t* data, int dataSize, int width, int height,
                                    int textureFormat, int mipCount, uint32_t, int skipMipLevels, int colorSpace)
{
    // Drops the largest levels by stepping over them in the data, which holds the levels one after
    // another, largest first. With four bytes per pixel, skipping one level of an 8x8 texture
    // moves on 256 bytes and leaves 4x4 with one level fewer. The last level is never skipped. If
    // the data runs short, dataSize falls to zero or below and UploadTextureOfKind refuses it.
    for (int level = 0; level < skipMipLevels && mipCount > 1 && data != nullptr; ++level, --mipCount)
    {
        const int size = GetTextureImageSizeGLES(textureFormat, width, height);
        data += size;
        dataSize -= size;
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
    UploadTextureOfKind(textureID, kTexDim2D, data, dataSize, dataSize, width, height, 1, textureFormat, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadTextureCube(TextureID textureID, const uint8_t* data, int dataSize, int faceDataSize, int size, int textureFormat,
                                      int mipCount, uint32_t, int colorSpace)
{
    // The product is computed in 64 bits: six faces of 500,000,000 bytes make 3,000,000,000, which
    // does not fit in an int.
    if (faceDataSize <= 0 || static_cast<long long>(faceDataSize) * 6 > dataSize)
    {
        ErrorString(Format("OpenGL: cube texture data of %d bytes does not hold six faces of %d bytes", dataSize, faceDataSize).c_str());
        return;
    }
    UploadTextureOfKind(textureID, kTexDimCube, data, dataSize, faceDataSize, size, size, 1, textureFormat, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadTexture3D(TextureID textureID, const uint8_t* data, int dataSize, int width, int height, int depth,
                                    int textureFormat, int mipCount, uint32_t)
{
    if (!GetGraphicsCaps().has3DTexture || depth <= 0)
    {
        ErrorString("OpenGL: this context has no 3D textures");
        return;
    }
    // Colour space 0 is passed, so 3D textures are uploaded as linear.
    UploadTextureOfKind(textureID, kTexDim3D, data, dataSize, dataSize, width, height, depth, textureFormat, mipCount, 0);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y, int width,
                                           int height, int textureFormat, int colorSpace)
{
    // Rejecting zero and negative sizes here keeps the cast to size_t below from wrapping.
    if (dataSize <= 0)
        return;
    m_Compute.IssueTextureBarrier(textureID, kGLBarrierTextureUpdate);
    m_Textures.UploadSubRect(textureID, data, static_cast<size_t>(dataSize), mipLevel, x, y, width, height, textureFormat,
                             IsSRGBColorSpace(colorSpace));
}

void GfxDeviceGLES::CreateSparseTexture(TextureID textureID, int width, int height, int textureFormat, int mipCount, int colorSpace,
                                        int& tileWidth, int& tileHeight)
{
    // The tile size is set before anything can fail, so callers never read an unset or zero value
    // on the error path.
    tileWidth = tileHeight = 1;
    if (GetGraphicsCaps().sparseTextures == 0)
    {
        ErrorString("OpenGL: this context has no sparse textures");
        return;
    }
    // A failed creation may already have written a tile size, so both values go back to 1.
    if (!m_Textures.CreateSparse(textureID, width, height, textureFormat, mipCount, IsSRGBColorSpace(colorSpace), tileWidth, tileHeight))
        tileWidth = tileHeight = 1;
}

void GfxDeviceGLES::UploadSparseTextureTile(TextureID textureID, int tileX, int tileY, int mipLevel, const uint8_t* data, int dataSize,
                                            int rowPitch)
{
    m_Textures.UploadSparseTile(textureID, tileX, tileY, mipLevel, data, dataSize, rowPitch);
}

// Framebuffers that use the texture are released before its GL name goes, the same order as in
// DestroyRenderSurfacePlatform.
void GfxDeviceGLES::DeleteTexture(TextureID textureID)
{
    if (m_Framebuffers != nullptr && textureID != 0)
        m_Framebuffers->ReleaseTexture(textureID, m_Contexts);
    m_Textures.Delete(textureID);
}

void GfxDeviceGLES::SetTextureParams(TextureID textureID, TextureDimension dim, int filter, int wrap, int anisoLevel, float mipBias,
                                     bool hasMipMap, int colorSpace, int shadowSamplingMode)
{
    if (textureID == 0)
        return;
    // Parameters may arrive before any upload, so the record is made on demand. Dimensions other
    // than cube and 3D are taken as 2D.
    TextureGLES& texture = m_Textures.Make(textureID, dim == kTexDimCube || dim == kTexDim3D ? dim : kTexDim2D);
    const GLenum target = m_Textures.GetGLTarget(textureID);
    m_Api.SetTexture(0, texture.name, target);
    // Trilinear filtering needs mip levels: without them it is bilinear.
    const int effectiveFilter = filter == 2 && !hasMipMap ? 1 : filter;
    const GLTextureSampling sampling = { wrap, effectiveFilter, anisoLevel, mipBias, hasMipMap, shadowSamplingMode,
                                         IsSRGBColorSpace(colorSpace) ? 0 : 1 };
    m_Api.SetTextureSampling(texture.name, target, sampling);
}

void GfxDeviceGLES::SetTextureName(TextureID textureID, const char* name)
{
    const GLuint texture = m_Textures.GetName(textureID);
    if (texture != 0 && name != nullptr)
        m_Api.ObjectLabel(kGLLabelTexture, texture, -1, name);
}

// Ties an existing GL texture name to a texture ID. GL names are 32 bits wide, so the cast from
// intptr_t keeps the whole of a valid name.
void GfxDeviceGLES::RegisterNativeTexture(TextureID textureID, intptr_t nativeTexture, TextureDimension dim)
{
    m_Textures.Register(textureID, static_cast<GLuint>(nativeTexture), dim == kTexDimCube || dim == kTexDim3D ? dim : kTexDim2D);
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID textureID)
{
    if (m_Framebuffers != nullptr)
        m_Framebuffers->ReleaseTexture(textureID, m_Contexts);
    // Unregister is used here and not Delete, since the name came from outside through
    // RegisterNativeTexture.
    m_Textures.Unregister(textureID);
}

bool GfxDeviceGLES::ReadbackPixels(const GLImageView& image, int left, int bottom, int width, int height, int destX, int destY)
{
    return ReadbackPixelsGLES(m_Api, *m_Framebuffers, image, left, bottom, width, height, destX, destY);
}

// Gets a view of the image's pixels through the registered accessor, then reads into it. With no
// accessor, or one that fails, nothing is read and the result is false.
bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    ImageViewAccessGLES access = GetImageViewAccessGLES();
    GLImageView view = {};
    if (access == nullptr || !access(image, view))
    {
        ErrorString("OpenGL: ReadbackImage cannot see the image's pixels");
        return false;
    }
    return ReadbackPixels(view, left, bottom, width, height, destX, destY);
}

// Reads the back buffer into rgba32, which must hold width * height * 4 bytes, then puts the
// previous targets and viewport back. The set-up and viewport are kept as copies, because
// switching targets overwrites the cache's own.
bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    // The back buffer is read whatever the active target is.
    const GfxRenderTargetSetup active = m_Framebuffers->GetRequestedSetup();
    const RectInt viewport = m_Viewport;
    const bool switched = active.color[0].object != &m_DefaultColor;
    // The switch goes straight to the cache and not through the device's SetRenderTargets, so a
    // capture neither generates mip levels nor touches m_Viewport.
    if (switched)
        m_Framebuffers->SetRenderTargets(m_Framebuffers->GetDefaultSetup());
    // Rows are tightly packed at four bytes per pixel: a width of 10 gives a row of 40 bytes.
    const GLImageView view = { 4, width, height, width * 4, rgba32 };
    const bool read = ReadbackPixels(view, left, bottom, width, height, 0, 0);
    if (switched)
    {
        // The targets come back first, because setting them picks a viewport that would replace
        // the restored one.
        m_Framebuffers->SetRenderTargets(active);
        SetViewport(viewport);
    }
    return read;
}
