#pragma once

/* The binary interface of native audio effects: the definition records an effect's author
 * supplies and the per-unit state the engine hands to every callback. A plug-in module exports
 * "TolvaGetAudioEffectDefinitions" (int (void*** definitions): the count, and an array of
 * definition pointers). Plain C, natural x86-64 alignment; each record's size field comes first
 * and the engine refuses definitions whose sizes or interface version differ from its own.
 * Samples are interleaved 32-bit floats; a callback's non-zero result means failure. */

#include <stdint.h>

#define TOLVA_AUDIO_HOST_VERSION 0x10300u

enum
{
    kAudioEffectDefinitionFlags_IsSideChainTarget = 1, /* reads a side-chain buffer */
    kAudioEffectDefinitionFlags_IsSpatializer = 2,
};

enum
{
    kAudioEffectStateFlags_IsPlaying = 1,       /* the audio manager updated this frame */
    kAudioEffectStateFlags_IsPaused = 2,
    kAudioEffectStateFlags_IsMuted = 4,
    kAudioEffectStateFlags_IsSideChainTarget = 8,
};

typedef struct AudioEffectState AudioEffectState;

typedef int (*AudioEffectCallback)(AudioEffectState* state);
typedef int (*AudioEffectProcessCallback)(AudioEffectState* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels, int outChannels);
typedef int (*AudioEffectSetPositionCallback)(AudioEffectState* state, unsigned int position);
typedef int (*AudioEffectSetFloatParameterCallback)(AudioEffectState* state, int index, float value);
typedef int (*AudioEffectGetFloatParameterCallback)(AudioEffectState* state, int index, float* value, char* valueString);
typedef int (*AudioEffectGetFloatBufferCallback)(AudioEffectState* state, const char* name, float* buffer, int numSamples);
typedef int (*AudioEffectDistanceAttenuationCallback)(AudioEffectState* state, float distanceIn, float attenuationIn, float* attenuationOut);

typedef struct AudioEffectParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultval;
    float displayscale;                 /* carried only */
    float displayexponent;              /* carried only */
} AudioEffectParameterDefinition;

typedef struct AudioEffectDefinition
{
    uint32_t structsize;                /* sizeof(AudioEffectDefinition) */
    uint32_t paramstructsize;           /* sizeof(AudioEffectParameterDefinition) */
    uint32_t apiversion;                /* TOLVA_AUDIO_HOST_VERSION or older */
    uint32_t pluginversion;
    uint32_t channels;
    uint32_t numparameters;
    uint32_t flags;
    uint32_t reserved;
    char name[32];
    AudioEffectCallback create;
    AudioEffectCallback release;
    AudioEffectCallback reset;
    AudioEffectProcessCallback process;
    AudioEffectSetPositionCallback setposition;
    AudioEffectParameterDefinition* paramdefs;
    AudioEffectSetFloatParameterCallback setfloatparameter;
    AudioEffectGetFloatParameterCallback getfloatparameter;
    AudioEffectGetFloatBufferCallback getfloatbuffer;
    uint32_t reserved2;
} AudioEffectDefinition;

/* The host record every state points at (one per process). */
typedef struct AudioEffectHostInfo
{
    uint64_t dsptick;                   /* frames the master mix has processed */
    uint32_t flags;                     /* kAudioEffectStateFlags_IsPlaying, _IsPaused */
    uint32_t samplerate;
    uint32_t dspbuffersize;
} AudioEffectHostInfo;

typedef struct AudioSpatializerData
{
    float listenermatrix[16];           /* the listener's world-to-local matrix */
    float sourcematrix[16];             /* the source's local-to-world matrix */
    float spatialblend;
    float reverbzonemix;
    float spread;                       /* degrees */
    float stereopan;
    AudioEffectDistanceAttenuationCallback distanceattenuationcallback;   /* set by the plug-in */
} AudioSpatializerData;

/* What an effect's callbacks read of its unit's state. */
struct AudioEffectState
{
    uint32_t structsize;                /* sizeof(AudioEffectState) */
    uint32_t samplerate;
    uint64_t currdsptick;
    uint64_t prevdsptick;
    float* sidechainbuffer;
    void* effectdata;                   /* the creator's value; create may replace it */
    uint32_t flags;
    void* hostinfo;                     /* AudioEffectHostInfo* */
    AudioSpatializerData* spatializerdata;
    uint32_t dspbuffersize;
    uint32_t hostapiversion;            /* TOLVA_AUDIO_HOST_VERSION */
    uint8_t reserved[28];
};
