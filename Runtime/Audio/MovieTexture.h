#pragma once

// A texture that plays an Ogg Theora movie stored with it (m_MovieData): the movie's pictures go
// into the video texture's buffer as their time comes, while it plays; at the end it rewinds
// (looping) or stops.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/MoviePlayback.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <cstdint>
#include <vector>

class WebDownload;

class MovieTexture : public BaseVideoTexture
{
    TOLVA_DECLARE_OBJECT_CLASS(MovieTexture, BaseVideoTexture, 152, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    MovieTexture(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;   // loads the movie
    void MainThreadCleanup() override;          // the playback off its clip; the clip it made destroyed
    void LoadMovie();                           // the decoder over m_MovieData, the buffer of its size and the sound's clip
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Update() override;
    bool IsPlaying() const override;
    void UploadToGfxDevice() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    uint32_t GetStorageMemorySize() const override { return uint32_t(m_MovieData.size()); }

    bool  IsReadyToPlay();
    void  SetLoop(bool loop)                    { m_Playback.SetLoop(loop); }
    bool  GetLoop() const                       { return m_Playback.GetLoop(); }
    float GetDuration() const                   { return m_Playback.GetMovieDuration(); }
    AudioClip* GetMovieAudioClip() const        { return m_AudioClip; }
    void  SetMovieData(const uint8_t* data, size_t size);
    // The movie of a download: its bytes are taken (copied) once it is complete; until then the
    // texture is not ready and does not play. The download is retained until then.
    void  SetMovieFromDownload(WebDownload* download);
    const MoviePlayback& GetPlayback() const    { return m_Playback; }

    static bool MightContainPPtr()              { return true; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~MovieTexture() override;

private:
    std::vector<uint8_t> m_MovieData;
    MoviePlayback m_Playback;
    PPtr<AudioClip> m_AudioClip;
    WebDownload* m_Download;
    bool m_OwnsAudioClip;                       // m_AudioClip was made here, for the movie's sound

    void MakeAudioClip();
};
