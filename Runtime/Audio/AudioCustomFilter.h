#pragma once

// The unit of the kit's mixing graph that runs one script component's OnAudioFilterRead: each
// block of the unit's input goes to the script as an interleaved float array with its channel
// count, and what the script leaves in the array becomes the unit's output. Made bypassed: the
// script's enabling switches the bypass. The read callback runs on the kit's mixing thread.

#include "External/FMOD/FMODTypes.h"

#include <atomic>

class MonoBehaviour;
class AudioListener;
class AudioSource;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour& behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    void        Init();                         // makes the unit, bypassed; nothing while audio is off
    FMOD::DSP*  GetOrCreateDSP();
    FMOD::DSP*  GetDSP() const                  { return m_DSP; }
    void        Cleanup();                      // releases the unit
    bool        IsInCallback() const            { return m_InCallback.load(); }
    MonoBehaviour& GetBehaviour() const         { return m_Behaviour; }

    // The kit's read callback of the unit.
    static FMOD_RESULT ReadCallback(FMOD_DSP_STATE* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels,
                                    int outChannels);

    // Around a restart of the kit: every live filter releases its unit, keeping its bypass, and
    // makes it again on the new system with that bypass. Main thread.
    static void ReleaseAllUnits();
    static void RecreateAllUnits();

    // The live filter whose unit this is; null for any other unit.
    static AudioCustomFilter* FromDSP(FMOD::DSP* dsp);

    bool m_SavedBypassState;                    // kept across a restart of the kit
    AudioSource* m_PlayingSource;               // the source that plays the unit as its voice
    AudioListener* m_Listener;                  // the listener whose chain holds the unit

private:
    FMOD::DSP* m_DSP;
    MonoBehaviour& m_Behaviour;
    std::atomic<bool> m_InCallback;
};
