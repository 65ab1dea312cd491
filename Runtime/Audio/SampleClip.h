#pragma once

// The base of audio clips: the stored description of a piece of sound whose sample data lives in
// a resource file (a byte range of it), and the kit sound opened from that data.

#include "External/FMOD/FMODTypes.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/File/StreamedResource.h"

#include <cstdint>

class SoundChannel;

enum AudioClipLoadType
{
    kDecompressOnLoad = 0,
    kCompressedInMemory = 1,
    kStreaming = 2,
};

class SampleClip : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(SampleClip, NamedObject, 271, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SampleClip(MemLabelId label, ObjectCreationMode mode);

    // The kit's open mode for the clip's resource: base, tracker or non-blocking bit, and the load
    // type as it takes effect (see the .cpp).
    FMOD_MODE    GetSoundMode() const;
    unsigned int GetShareFlags() const;
    void         LoadSound();               // opens the resource when preloaded or loaded on demand
    // Opens the sound of a clip that is not preloaded, once; the clip joins the sound manager's
    // modified clips. False when already loaded so or preloaded.
    bool         LoadAudioData();
    // Disposes the sound of a clip LoadAudioData loaded, with every copy of it (their voices
    // stop), and leaves the modified clips. False (logged for a preloaded one) for any other.
    bool         UnloadAudioData();
    // Leaves the modified clips and reads the clip again from the file it was loaded from; a
    // clip made at run time has no file and stays as it is.
    void         ReloadFromDisk();
    void         MainThreadCleanup() override;      // leaves the modified clips
    virtual SoundHandleShared::LoadState GetLoadState() const;
    // Float samples out of / into the loaded sound, count frames from a frame offset, never more
    // than the caller's capacity (floats) holds in the sound's own channel count. A clip whose
    // data was set joins the sound manager's modified clips.
    bool GetData(float* data, size_t capacity, unsigned int frames, unsigned int offset) const;
    bool SetData(const float* data, size_t capacity, unsigned int frames, unsigned int offset);
    // A voice of the sound; with a non-zero start it starts on that DSP clock.
    SoundChannel CreateChannel(bool paused, uint32_t startLow, uint32_t startHigh);
    void ReleaseSound()                     { m_Sound.Release(); }
    const SoundHandle& GetSound() const     { return m_Sound; }

    bool GetPreloadAudioData() const        { return m_PreloadAudioData; }
    bool IsDynamicallyLoaded() const        { return m_DynamicallyLoaded; }
    ListNode<SampleClip>& GetModifiedClipNode() { return m_ModifiedClipNode; }   // the sound manager's list
    bool GetLoadInBackground() const        { return m_LoadInBackground; }
    int  GetLoadType() const                { return m_LoadType; }
    int  GetCompressionFormat() const       { return m_CompressionFormat; }
    bool IsLegacy3D() const                 { return m_Legacy3D; }
    const StreamedResource& GetResource() const { return m_Resource; }

    // The stored description, as the data builder and tests set it.
    void SetDescription(int loadType, int channels, int frequency, int bitsPerSample, float length, bool tracker, int compression);
    void SetLoadSettings(bool preload, bool background)     { m_PreloadAudioData = preload; m_LoadInBackground = background; }
    void SetResource(const StreamedResource& resource)      { m_Resource = resource; }

    static bool MightContainPPtr()          { return false; }

    // SampleClip alone stores only its name; AudioClip stores the description.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

protected:
    ~SampleClip() override;

    int32_t m_Frequency;
    int32_t m_Channels;
    int32_t m_BitsPerSample;
    bool m_IsTrackerFormat;
    float m_Length;
    int32_t m_LoadType;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex;
    bool m_PreloadAudioData;
    bool m_LoadInBackground;
    bool m_Legacy3D;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat;
    ListNode<SampleClip> m_ModifiedClipNode;
    bool m_DynamicallyLoaded;
};

// The resource path of a clip's sample data, confined to the data folder or to the archive that
// holds the clip: ownPath is the path of the file the clip was read from. A stored path that is
// absolute, climbs out with "..", or names another archive is refused (empty result).
TolvaStr ResolveClipResourcePath(const TolvaStr& stored, const TolvaStr& ownPath);
