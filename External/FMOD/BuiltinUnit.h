#pragma once

#include "External/FMOD/FMODTypes.h"

namespace FMOD
{
// What the kit's built-in units share: their description, the mixer's format they size their
// state by, and the release of that state.
FMOD_DSP_DESCRIPTION BuiltinDescription(const char* name, FMOD_DSP_CREATECALLBACK create, FMOD_DSP_RELEASECALLBACK release,
                                        FMOD_DSP_RESETCALLBACK reset, FMOD_DSP_READCALLBACK read, int parameterCount,
                                        FMOD_DSP_PARAMETERDESC* parameters, FMOD_DSP_SETPARAMCALLBACK setParameter);

// The mixer's rate and output channels as the unit's system has them; the values given stand
// where it cannot say.
void MixerFormatOf(FMOD_DSP_STATE* state, int& sampleRate, int& channels);

// The release callback of a unit whose create callback stored a new State as its plug-in data.
template<class State>
FMOD_RESULT ReleaseBuiltinState(FMOD_DSP_STATE* state)
{
    delete static_cast<State*>(state->plugindata);
    state->plugindata = nullptr;
    return FMOD_OK;
}
}
