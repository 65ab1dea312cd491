/*
 * Gives built-in units a filled-in description and the mixer format to size their state by. A
 * unit's create callback can call MixerFormatOf with its own fallback values already in place.
 */
#include "External/FMOD/BuiltinUnit.h"

#include "External/FMOD/FMODDSP.h"
#include "External/FMOD/FMODSystem.h"

#include <cstring>

namespace FMOD
{
FMOD_DSP_DESCRIPTION BuiltinDescription(const char* name, FMOD_DSP_CREATECALLBACK create, FMOD_DSP_RELEASECALLBACK release,
                                        FMOD_DSP_RESETCALLBACK reset, FMOD_DSP_READCALLBACK read, int parameterCount,
                                        FMOD_DSP_PARAMETERDESC* parameters, FMOD_DSP_SETPARAMCALLBACK setParameter)
{
    FMOD_DSP_DESCRIPTION description;
    // Zeroing leaves unset fields null and also ends the name, since strncpy adds no terminator
    // when it cuts a long one.
    std::memset(&description, 0, sizeof(description));
    std::strncpy(description.name, name, sizeof(description.name) - 1);
    description.version = 0x00010000;
    description.create = create;
    description.release = release;
    description.reset = reset;
    description.read = read;
    description.numparameters = parameterCount;
    description.paramdesc = parameters;
    description.setparameter = setParameter;
    return description;
}

void MixerFormatOf(FMOD_DSP_STATE* state, int& sampleRate, int& channels)
{
    System* system = nullptr;
    int rate = 0, outputChannels = 0;
    // On failure the caller's values stay untouched; below, a rate or channel count of zero
    // likewise keeps its fallback.
    if (state->instance->getSystemObject(&system) != FMOD_OK ||
        system->getSoftwareFormat(&rate, nullptr, &outputChannels, nullptr, nullptr, nullptr) != FMOD_OK)
        return;
    if (rate > 0)
        sampleRate = rate;
    if (outputChannels > 0)
        channels = outputChannels;
}
}
