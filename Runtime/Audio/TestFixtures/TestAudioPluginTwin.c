/* A second plug-in that defines an effect of a name the demo plug-in already defines, and one
 * laid out for 32-bit pointers (104 bytes), which the engine refuses. */
#include "Runtime/Audio/AudioPluginInterface.h"

#include <string.h>

static int Silence(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    (void)state;
    (void)in;
    (void)inChannels;
    memset(out, 0, sizeof(float) * length * (unsigned int)outChannels);
    return 0;
}

static AudioEffectDefinition gTwin = {
    sizeof(AudioEffectDefinition), sizeof(AudioEffectParameterDefinition), TOLVA_AUDIO_HOST_VERSION, 2, 0, 0, 0, 0, "Demo Gain",
    NULL, NULL, NULL, Silence, NULL, NULL, NULL, NULL, NULL, 0,
};

static AudioEffectDefinition gThirtyTwoBit = {
    104, 56, TOLVA_AUDIO_HOST_VERSION, 1, 0, 0, 0, 0, "Old Layout",
    NULL, NULL, NULL, Silence, NULL, NULL, NULL, NULL, NULL, 0,
};

static AudioEffectDefinition* gDefinitions[2] = {&gTwin, &gThirtyTwoBit};

int TolvaGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = (void**)gDefinitions;
    return 2;
}
