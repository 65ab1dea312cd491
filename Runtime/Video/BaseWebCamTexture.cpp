/*
 * Keeps one process-wide list of the video textures and walks it to update, pause or stop them. A
 * texture joins the list in its constructor and leaves it in its destructor. Each holds two
 * buffers of the same size: a capture writes the image buffer, UploadTextureData copies it into
 * the texture data, and the pixel reads here serve that copy. InitVideoMemory has to run before
 * the first frame, as it sizes both.
 */
#include "Runtime/Video/BaseWebCamTexture.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>

namespace
{
// Every video texture, in creation order; main thread only.
std::vector<BaseWebCamTexture*>& VideoTextures()
{
    static std::vector<BaseWebCamTexture*> textures;
    return textures;
}

// A copy, so that a texture may stop or be destroyed while the list is walked.
std::vector<BaseWebCamTexture*> SnapshotVideoTextures()
{
    return VideoTextures();
}

// Compares the pointer without following it, so it may belong to a texture destroyed since the
// snapshot was taken.
bool IsLive(BaseWebCamTexture* texture)
{
    const std::vector<BaseWebCamTexture*>& textures = VideoTextures();
    return std::find(textures.begin(), textures.end(), texture) != textures.end();
}
} // namespace

BaseWebCamTexture::BaseWebCamTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_IsPlaying(false)
    , m_DidUpdateThisFrame(false)
    , m_Width(0)
    , m_Height(0)
{
    VideoTextures().push_back(this);
}

BaseWebCamTexture::~BaseWebCamTexture()
{
    std::vector<BaseWebCamTexture*>& textures = VideoTextures();
    textures.erase(std::remove(textures.begin(), textures.end(), this), textures.end());
}

void BaseWebCamTexture::InitVideoMemory(int width, int height)
{
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    // The sides are widened before they are multiplied, so the product is not formed in int. 640 x
    // 480 gives 1,228,800 bytes; a side of 0 or less gives 0 and leaves both buffers empty.
    const size_t bytes = static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4;
    m_Image.assign(bytes, 0);
    m_TextureData.assign(bytes, 0);
}

void BaseWebCamTexture::ReleaseVideoMemory()
{
    m_Width = 0;
    m_Height = 0;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_Image);
    std::vector<uint8_t>().swap(m_TextureData);
}

void BaseWebCamTexture::UploadTextureData()
{
    m_TextureData = m_Image;
    m_DidUpdateThisFrame = true;
}

bool BaseWebCamTexture::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (m_TextureData.empty())
        return false;
    image->BlitImage(ImageReference(m_Width, m_Height, m_Width * 4, kTexFormatRGBA32, const_cast<uint8_t*>(m_TextureData.data())), mode);
    return true;
}

bool BaseWebCamTexture::GetPixels(std::vector<uint8_t>& pixels) const
{
    if (!IsCapturing())
    {
        ErrorString("Cannot get pixels when webcam is not running");
        return false;
    }
    pixels = m_TextureData;
    return true;
}

void BaseWebCamTexture::UpdateAll()
{
    for (BaseWebCamTexture* texture : SnapshotVideoTextures())
    {
        if (!IsLive(texture))
            continue;
        // Cleared for paused textures too, or a frame that arrived just before a pause would keep
        // looking new.
        texture->m_DidUpdateThisFrame = false;
        if (texture->m_IsPlaying)
            texture->Update();
    }
}

void BaseWebCamTexture::PauseAll()
{
    for (BaseWebCamTexture* texture : SnapshotVideoTextures())
        if (IsLive(texture))
            texture->Pause();
}

void BaseWebCamTexture::StopAll()
{
    for (BaseWebCamTexture* texture : SnapshotVideoTextures())
        if (IsLive(texture))
            texture->Stop();
}
