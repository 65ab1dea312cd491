#pragma once

#include "External/FMOD/FMODTypes.h"
#include "Runtime/Audio/AudioPluginInterface.h"

struct AudioEffectDescription;
struct AudioEffectUnitState;

// The process-wide host record: the audio manager writes it, every unit's state points at it.
// The main thread and the kit's mixer thread share its words without a lock: engine code reads
// and writes them through the relaxed atomic accessors below.
AudioEffectHostInfo& GetAudioEffectHostInfo();
template<class Word> inline Word LoadHostWord(const Word& word)         { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
template<class Word> inline void StoreHostWord(Word& word, Word value)  { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

// An effect definition made into kit units: the adapter turns the kit's unit callbacks into the
// definition's callbacks with the unit's AudioEffectState. Made for the registry it keeps the
// ring of its live units; made for one unit (the master unit, the mixer's built-ins) it keeps
// none, and the unit's state keeps the description alive. Main thread, but for the callbacks,
// which the kit runs on its mixer thread.
class AudioEffectInternal
{
public:
    AudioEffectInternal(const AudioEffectDefinition& definition, bool withInstanceRing);
    ~AudioEffectInternal();                     // Release

    // A new unit on the kit system, null (nothing left behind) when the kit refuses it.
    // spatializerData receives the unit's spatializer data when the effect is a spatializer.
    FMOD::DSP* CreateDSP(FMOD::System* system, void* effectData, float* sideChainBuffer, AudioSpatializerData** spatializerData);
    void Release();                             // releases every live unit of the ring

    const AudioEffectDefinition& GetDefinition() const;
    const char* GetName() const;
    int  GetUnitCount() const;                  // live units of the ring
    bool m_Alive;                               // marks of the registry scan

private:
    AudioEffectDescription* m_Description;
    AudioEffectUnitState* m_Ring;               // sentinel, or null
};

// The state record of one kit unit made by an AudioEffectInternal (the unit's user data).
AudioEffectState* GetAudioEffectState(FMOD::DSP* unit);
