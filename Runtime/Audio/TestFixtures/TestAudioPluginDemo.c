/* A native audio plug-in with three effects: a gain with one parameter, a side-chain target that
 * adds its side-chain buffer, and a spatializer that installs a distance callback. */
#include "Runtime/Audio/AudioPluginInterface.h"

#include <stdlib.h>
#include <string.h>

/* State of one gain effect: GainCreate allocates it, effectdata carries it between calls, and
   GainRelease frees it. */
typedef struct GainData
{
    float gain;
} GainData;

/* The one entry is the parameter that GainSet and GainGet accept as index 0. */
static AudioEffectParameterDefinition gGainParameters[1] = {
    {"Gain", "x", "Linear gain", 0.0f, 4.0f, 1.0f, 1.0f, 1.0f},
};

static int GainCreate(AudioEffectState* state)
{
    GainData* data = (GainData*)calloc(1, sizeof(GainData));
    /* calloc leaves the gain at 0, which would mute the effect until the first GainSet, so it
       starts at unity. */
    data->gain = 1.0f;
    state->effectdata = data;
    return 0;
}

static int GainRelease(AudioEffectState* state)
{
    free(state->effectdata);
    return 0;
}

static int GainProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    const GainData* data = (const GainData*)state->effectdata;
    /* Samples are interleaved, so 256 stereo frames are 512 steps. The input is read at the same
       index and must hold as many samples as the output. */
    for (unsigned int i = 0; i < length * (unsigned int)outChannels; ++i)
        out[i] = in[i] * data->gain;
    (void)inChannels;
    return 0;
}

static int GainSet(AudioEffectState* state, int index, float value)
{
    /* Nonzero reports an index the effect does not have. An accepted value is stored as it comes,
       without clamping to the table's range. */
    if (index != 0)
        return 1;
    ((GainData*)state->effectdata)->gain = value;
    return 0;
}

static int GainGet(AudioEffectState* state, int index, float* value, char* text)
{
    if (index != 0)
        return 1;
    /* Value and text are separate requests, and either pointer may be null. The text buffer needs
       room for five bytes with the terminator. */
    if (value != NULL)
        *value = ((GainData*)state->effectdata)->gain;
    if (text != NULL)
        strcpy(text, "gain");
    return 0;
}

/* The side-chain buffer is read with the output's index, so it must have the same length and
   interleaving. */
static int SideChainProcess(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    for (unsigned int i = 0; i < length * (unsigned int)outChannels; ++i)
        out[i] = in[i] + state->sidechainbuffer[i];
    (void)inChannels;
    return 0;
}

/* Ignores the distance and halves the attenuation it is given: 0.8 becomes 0.4. */
static int HalveDistance(AudioEffectState* state, float distance, float attenuation, float* result)
{
    (void)state;
    (void)distance;
    *result = attenuation * 0.5f;
    return 0;
}

static int SpatializerCreate(AudioEffectState* state)
{
    /* Without spatializer data there is nowhere to install the callback, so creation reports
       failure. */
    if (state->spatializerdata == NULL)
        return 1;
    state->spatializerdata->distanceattenuationcallback = &HalveDistance;
    return 0;
}

static AudioEffectDefinition gGain = {
    sizeof(AudioEffectDefinition), sizeof(AudioEffectParameterDefinition), TOLVA_AUDIO_HOST_VERSION, 1, 0, 1, 0, 0, "Demo Gain",
    GainCreate, GainRelease, NULL, GainProcess, NULL, gGainParameters, GainSet, GainGet, NULL, 0,
};

static AudioEffectDefinition gSideChain = {
    sizeof(AudioEffectDefinition), sizeof(AudioEffectParameterDefinition), TOLVA_AUDIO_HOST_VERSION, 1, 0, 0,
    kAudioEffectDefinitionFlags_IsSideChainTarget, 0, "Demo SideChain",
    NULL, NULL, NULL, SideChainProcess, NULL, NULL, NULL, NULL, NULL, 0,
};

static AudioEffectDefinition gSpatializer = {
    sizeof(AudioEffectDefinition), sizeof(AudioEffectParameterDefinition), TOLVA_AUDIO_HOST_VERSION, 1, 0, 0,
    kAudioEffectDefinitionFlags_IsSpatializer, 0, "Demo Spatializer",
    SpatializerCreate, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0,
};

static AudioEffectDefinition* gDefinitions[3] = {&gGain, &gSideChain, &gSpatializer};

/* The table is static, so the pointer handed out outlives the call. The returned count must match
   its entries. */
int TolvaGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = (void**)gDefinitions;
    return 3;
}
