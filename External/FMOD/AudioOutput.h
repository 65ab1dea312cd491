#pragma once

#include "External/FMOD/FMODTypes.h"

#include <memory>

namespace FMOD
{
class System;

// Where the master mix goes. An output either pulls blocks on its own thread (SDL's device) or
// is handed the blocks that System::update mixes (no-sound, capture) or that mixFrames mixes
// (manual).
class AudioOutput
{
public:
    virtual ~AudioOutput() {}
    virtual int DriverCount() = 0;
    // Opens at the rate, channel count and block length; extra is the init call's driver data.
    virtual FMOD_RESULT Open(System& system, int sampleRate, int channels, unsigned int blockFrames, void* extra) = 0;
    virtual void Close() = 0;
    virtual bool MixesOnUpdate() const = 0;                         // System::update mixes by the output clock
    // The frames System::update mixed; FMOD_ERR_OUTPUT_WRITE once, when an output that keeps them
    // could not, and FMOD_OK after (it keeps no more).
    virtual FMOD_RESULT Write(const float* /*frames*/, unsigned int /*count*/) { return FMOD_OK; }
};

std::unique_ptr<AudioOutput> MakeOutput(FMOD_OUTPUTTYPE type);
}
