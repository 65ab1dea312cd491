/*
 * Ties a movie decoder to a video texture and to the clip that carries the movie's sound. The
 * bytes come from the serialized data or from a finished download; LoadMovie hands them to the
 * playback, sizes the image buffer and provides the clip, and Update uploads the buffer when the
 * playback has written a new picture. Play and IsReadyToPlay try the load again while there is no
 * decoder. The playback reads the stored bytes in place, so they must stay unchanged while it
 * decodes.
 */
#include "Runtime/Audio/MovieTexture.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Network/WebDownload.h"

MovieTexture::MovieTexture(MemLabelId label, ObjectCreationMode mode)
    : BaseVideoTexture(label, mode)
    , m_Download(nullptr)
    , m_OwnsAudioClip(false)
{
    GetSettings().m_WrapMode = 1;
    m_Playback.SetMovieTexture(this);
}

MovieTexture::~MovieTexture()
{
    if (m_Download != nullptr)
        m_Download->Release();
}

void MovieTexture::MainThreadCleanup()
{
    // The destructor may run on the deletion thread: the playback lets go of its clip here.
    m_Playback.ReleaseAudioClip();
    AudioClip* clip = m_AudioClip;
    // A clip that came in by reference with the serialized data was not made here and stays alive.
    if (clip != nullptr && m_OwnsAudioClip)
    {
        clip->SetMoviePlayback(nullptr);
        // Cleared before the destruction, so a second cleanup finds no clip and destroys nothing
        // twice.
        m_AudioClip = nullptr;
        DestroySingleObject(clip);
    }
    Super::MainThreadCleanup();
}

void MovieTexture::SetMovieFromDownload(WebDownload* download)
{
    // Retained before the old one is released: when the same download is given again, its count
    // cannot drop to zero in between.
    if (download != nullptr)
        download->Retain();
    if (m_Download != nullptr)
        m_Download->Release();
    m_Download = download;
    LoadMovie();
}

template<class TransferFunction>
void MovieTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // One path serves reading and writing: the local carries the current value out, or takes the
    // stored one in before it is set back.
    bool loop = m_Playback.GetLoop();
    transfer.Transfer(loop, "m_Loop");
    m_Playback.SetLoop(loop);
    transfer.Align();
    transfer.Transfer(m_AudioClip, "m_AudioClip");
    transfer.Transfer(m_MovieData, "m_MovieData");
    int colorSpace = int(GetStoredColorSpace());
    transfer.Transfer(colorSpace, "m_ColorSpace");
    SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace(colorSpace));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MovieTexture)

void MovieTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    LoadMovie();
}

void MovieTexture::SetMovieData(const uint8_t* data, size_t size)
{
    m_MovieData.assign(data, data + size);
}

void MovieTexture::LoadMovie()
{
    // An unfinished download stays held, and a later Play or IsReadyToPlay without a decoder comes
    // back here to look again.
    if (m_Download != nullptr && m_Download->IsDone())
    {
        SetMovieData(m_Download->GetData(), m_Download->GetSize());
        m_Download->Release();
        m_Download = nullptr;
    }
    if (m_MovieData.empty() || !m_Playback.LoadMovieData(m_MovieData.data(), m_MovieData.size()))
        return;
    if (m_Playback.GetMovieWidth() > 0 && m_Playback.GetMovieHeight() > 0)
        InitVideoMemory(m_Playback.GetMovieWidth(), m_Playback.GetMovieHeight());
    // The rate is 0 without a Vorbis decoder, so a silent movie gets no clip.
    if (m_Playback.GetMovieAudioRate() > 0)
        MakeAudioClip();
}

// The movie's sound plays from a clip of the texture's own, made the first time the movie loads
// with sound; a source that plays it gives the movie its channel.
void MovieTexture::MakeAudioClip()
{
    AudioClip* clip = m_AudioClip;
    if (clip == nullptr)
    {
        clip = static_cast<AudioClip*>(Object::Produce(AudioClip::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        if (clip == nullptr)
            return;
        clip->Reset();
        clip->SetName(GetName());
        m_AudioClip = clip;
        m_OwnsAudioClip = true;
    }
    m_Playback.SetAudioClip(clip);
    // On a reload the clip keeps a sound that is still valid.
    if (!clip->GetSound().IsValid())
        clip->CreateMovieSound(m_Playback);
}

void MovieTexture::Play()
{
    if (!m_Playback.HasDecoder())
        LoadMovie();
    if (!m_Playback.HasDecoder())
        return;
    m_Playback.Play();
    BaseVideoTexture::Play();
}

void MovieTexture::Pause()
{
    if (!m_Playback.HasDecoder())
        return;
    m_Playback.Pause();
    BaseVideoTexture::Pause();
}

void MovieTexture::Stop()
{
    if (!m_Playback.HasDecoder())
        return;
    m_Playback.Stop();
    BaseVideoTexture::Stop();
}

bool MovieTexture::IsPlaying() const
{
    return m_Playback.HasDecoder() && m_Playback.IsPlaying();
}

void MovieTexture::Update()
{
    if (m_Playback.HasDecoder() && m_Playback.Update())
        UploadTextureData();
}

void MovieTexture::UploadToGfxDevice()
{
    if (!m_Playback.HasDecoder())
        return;
    // A buffer of the right size still holds the last picture, so just the device texture is made
    // anew and the upload below brings that picture back.
    if (GetImageBuffer() != nullptr && GetDataWidth() == m_Playback.GetMovieWidth() && GetDataHeight() == m_Playback.GetMovieHeight())
        RecreateGfxTexture();
    else
    {
        ReleaseVideoMemory();
        InitVideoMemory(m_Playback.GetMovieWidth(), m_Playback.GetMovieHeight());
    }
    UploadTextureData();
}

void MovieTexture::UnloadFromGfxDevice(bool)
{
    if (!m_Playback.HasDecoder())
        return;
    // The image buffer is not touched, which lets UploadToGfxDevice restore the picture later.
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DeleteTexture(GetTextureID());
}

bool MovieTexture::IsReadyToPlay()
{
    if (!m_Playback.HasDecoder())
        LoadMovie();
    return m_Playback.HasDecoder();
}
