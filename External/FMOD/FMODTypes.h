#pragma once

// The audio kit's result codes, modes, records and callback types: the surface the engine's audio
// code calls. Records hold native pointers, so they have this machine's natural 64-bit layout;
// every record that carries a size field keeps it first.

#include <cstdint>

typedef int FMOD_BOOL;

enum FMOD_RESULT
{
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC = 10,        // "Error trying to allocate a channel."
    FMOD_ERR_DSP_CONNECTION = 13,
    FMOD_ERR_FILE_BAD = 19,             // "Error loading file."
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,               // "Unsupported file or audio format."
    FMOD_ERR_INITIALIZED = 29,
    FMOD_ERR_INVALID_ADDRESS = 33,      // a null file handle
    FMOD_ERR_INVALID_FLOAT = 34,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_NEEDS3D = 47,
    FMOD_ERR_NOTREADY = 54,             // streaming or loading not far enough yet: try again later
    FMOD_ERR_OUTPUT_CREATEBUFFER = 57,
    FMOD_ERR_OUTPUT_WRITE = 58,         // the capture output could not write its file: it captures no more
    FMOD_ERR_OUTPUT_INIT = 59,          // the output refused the minimum format
    FMOD_ERR_OUTPUT_NODRIVERS = 60,
    FMOD_ERR_RECORD = 63,               // the recording device could not be opened
    FMOD_ERR_SUBSOUNDS = 74,
    FMOD_ERR_UNINITIALIZED = 79,        // System::init was not called
    FMOD_ERR_UNSUPPORTED = 80,
};

// The kit's text for a result.
const char* FMOD_ErrorString(FMOD_RESULT result);

typedef unsigned int FMOD_MODE;
const FMOD_MODE FMOD_DEFAULT = 0x00000000;
const FMOD_MODE FMOD_LOOP_OFF = 0x00000001;
const FMOD_MODE FMOD_LOOP_NORMAL = 0x00000002;
const FMOD_MODE FMOD_LOOP_BIDI = 0x00000004;
const FMOD_MODE FMOD_2D = 0x00000008;
const FMOD_MODE FMOD_3D = 0x00000010;
const FMOD_MODE FMOD_HARDWARE = 0x00000020;
const FMOD_MODE FMOD_SOFTWARE = 0x00000040;
const FMOD_MODE FMOD_CREATESTREAM = 0x00000080;
const FMOD_MODE FMOD_CREATESAMPLE = 0x00000100;
const FMOD_MODE FMOD_CREATECOMPRESSEDSAMPLE = 0x00000200;
const FMOD_MODE FMOD_OPENUSER = 0x00000400;
const FMOD_MODE FMOD_OPENMEMORY = 0x00000800;
const FMOD_MODE FMOD_OPENRAW = 0x00001000;
const FMOD_MODE FMOD_OPENONLY = 0x00002000;
const FMOD_MODE FMOD_ACCURATETIME = 0x00004000;
const FMOD_MODE FMOD_NONBLOCKING = 0x00010000;
const FMOD_MODE FMOD_UNIQUE = 0x00020000;
const FMOD_MODE FMOD_3D_LINEARROLLOFF = 0x00200000;
const FMOD_MODE FMOD_3D_CUSTOMROLLOFF = 0x04000000;
const FMOD_MODE FMOD_OPENMEMORY_POINT = 0x10000000;

enum FMOD_TIMEUNIT
{
    FMOD_TIMEUNIT_MS = 0x1,
    FMOD_TIMEUNIT_PCM = 0x2,
    FMOD_TIMEUNIT_PCMBYTES = 0x4,
};

// Sample formats by the codes the engine converts with.
enum FMOD_SOUND_FORMAT
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_SOUND_TYPE
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_SOUNDBANK = 8,      // the kit's container of sub-sounds
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_USER = 19,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
};

enum FMOD_OPENSTATE
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2,
};

enum FMOD_OUTPUTTYPE
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,     // SDL's audio device
    FMOD_OUTPUTTYPE_NOSOUND = 2,        // mixes at each update by the output clock, hears nothing
    FMOD_OUTPUTTYPE_WAVWRITER = 3,      // the capture output: the master mix into a float WAV file
    FMOD_OUTPUTTYPE_NOSOUND_NRT = 4,    // manual: mixes only what System::mixFrames asks for
};

enum FMOD_SPEAKERMODE
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7,
};

enum FMOD_DSP_RESAMPLER
{
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

// The window the spectrum analysis weighs its frames with.
enum FMOD_DSP_FFT_WINDOW
{
    FMOD_DSP_FFT_WINDOW_RECT = 0,
    FMOD_DSP_FFT_WINDOW_TRIANGLE,
    FMOD_DSP_FFT_WINDOW_HAMMING,
    FMOD_DSP_FFT_WINDOW_HANNING,
    FMOD_DSP_FFT_WINDOW_BLACKMAN,
    FMOD_DSP_FFT_WINDOW_BLACKMANHARRIS,
    FMOD_DSP_FFT_WINDOW_MAX
};

enum FMOD_DELAYTYPE
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
    FMOD_DELAYTYPE_MAX = 4,
};

enum FMOD_CHANNEL_CALLBACKTYPE
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
};

enum FMOD_SYSTEM_CALLBACKTYPE
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
};

enum FMOD_CHANNELINDEX
{
    FMOD_CHANNEL_FREE = -1,
};

enum FMOD_DSP_TYPE
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_MIXER = 1,
    FMOD_DSP_TYPE_LOWPASS = 3,
    FMOD_DSP_TYPE_HIGHPASS = 5,
    FMOD_DSP_TYPE_ECHO = 6,
    FMOD_DSP_TYPE_DISTORTION = 8,
    FMOD_DSP_TYPE_CHORUS = 12,
    FMOD_DSP_TYPE_SFXREVERB = 17,
};

// Memory types of the memory callbacks.
const unsigned int FMOD_MEMORY_NORMAL = 0x00000000;
const unsigned int FMOD_MEMORY_STREAM_FILE = 0x00000001;
const unsigned int FMOD_MEMORY_STREAM_DECODE = 0x00000002;
const unsigned int FMOD_MEMORY_SAMPLEDATA = 0x00000004;
const unsigned int FMOD_MEMORY_DSP_OUTPUTBUFFER = 0x00000008;
const unsigned int FMOD_MEMORY_ALL = 0xFFFFFFFF;

const unsigned int FMOD_INIT_NORMAL = 0;
const unsigned int FMOD_CAPS_NONE = 0;
const unsigned int FMOD_CAPS_OUTPUT_FORMAT_PCM8 = 0x08;
const unsigned int FMOD_CAPS_OUTPUT_FORMAT_PCM16 = 0x10;
const unsigned int FMOD_CAPS_OUTPUT_FORMAT_PCM24 = 0x20;
const unsigned int FMOD_CAPS_OUTPUT_FORMAT_PCM32 = 0x40;
const unsigned int FMOD_CAPS_OUTPUT_FORMAT_PCMFLOAT = 0x80;

struct FMOD_VECTOR
{
    float x, y, z;
};

// The per-channel reverb send: the first three words are what the engine keeps.
// A reverb's properties: the environmental model's 20 four-byte fields (levels in millibels).
struct FMOD_REVERB_PROPERTIES
{
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

struct FMOD_REVERB_CHANNELPROPERTIES
{
    int Direct;
    int Room;
    unsigned int Flags;
    void* ConnectionPoint;
};

namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
}

struct FMOD_DSP_STATE;
struct FMOD_CREATESOUNDEXINFO;

typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, unsigned int type, const char* sourceString);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(void* pointer, unsigned int size, unsigned int type, const char* sourceString);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* pointer, unsigned int type, const char* sourceString);

typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* name, int unicode, unsigned int* fileSize, void** handle, void** userData);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userData);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead, void* userData);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int position, void* userData);

typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD::Sound* sound, void* data, unsigned int dataLength);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD::Sound* sound, int subsound, unsigned int position, FMOD_TIMEUNIT unit);

typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(FMOD::Channel* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* data1, void* data2);
typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD::System* system, FMOD_SYSTEM_CALLBACKTYPE type, void* data1, void* data2);
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD::Channel* channel, float distance);

typedef FMOD_RESULT (*FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* state);
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(FMOD_DSP_STATE* state, float* inBuffer, float* outBuffer, unsigned int length, int inChannels, int outChannels);
typedef FMOD_RESULT (*FMOD_DSP_SETPOSITIONCALLBACK)(FMOD_DSP_STATE* state, unsigned int position);
typedef FMOD_RESULT (*FMOD_DSP_SETPARAMCALLBACK)(FMOD_DSP_STATE* state, int index, float value);
typedef FMOD_RESULT (*FMOD_DSP_GETPARAMCALLBACK)(FMOD_DSP_STATE* state, int index, float* value, char* valueString);

// What a unit's callbacks receive: the unit and the plug-in data its create callback stored.
struct FMOD_DSP_STATE
{
    FMOD::DSP* instance;
    void* plugindata;
    unsigned short speakermask;
};

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[32];                      // room for the reverb's "Reflections Delay" and its like
    char label[16];
    const char* description;
};

// A custom unit: its name, callbacks and parameters. userdata becomes the new unit's user data.
struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;                       // 0: the unit processes as many channels as it is given
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    int numparameters;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* config;
    int configwidth;
    int configheight;
    void* userdata;
};

// The creation record of System::createSound. cbsize first (sizeof the record); every other
// field 0 means "not given".
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    unsigned int length;                // bytes of an in-memory or user sound; bytes to read of a file
    unsigned int fileoffset;            // where the sound starts in its file
    int numchannels;                    // of a user or raw sound
    int defaultfrequency;
    FMOD_SOUND_FORMAT format;
    unsigned int decodebuffersize;      // frames a stream decodes per read
    int initialsubsound;
    int numsubsounds;
    int* inclusionlist;
    int inclusionlistnum;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    void* nonblockcallback;
    const char* dlsname;
    const char* encryptionkey;
    int maxpolyphony;
    void* userdata;                     // becomes the sound's user data
    FMOD_SOUND_TYPE suggestedsoundtype;
    FMOD_FILE_OPENCALLBACK useropen;
    FMOD_FILE_CLOSECALLBACK userclose;
    FMOD_FILE_READCALLBACK userread;
    FMOD_FILE_SEEKCALLBACK userseek;
};
