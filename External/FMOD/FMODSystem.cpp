#include "External/FMOD/FMODSystem.h"

#include "External/FMOD/AudioOutput.h"
#include "External/FMOD/BiquadUnit.h"
#include "External/FMOD/ChorusUnit.h"
#include "External/FMOD/DistortionUnit.h"
#include "External/FMOD/EchoUnit.h"
#include "External/FMOD/FMODChannel.h"
#include "External/FMOD/FMODChannelGroup.h"
#include "External/FMOD/FMODDSP.h"
#include "External/FMOD/FMODReverb3D.h"
#include "External/FMOD/FMODSound.h"
#include "External/FMOD/ReverbUnit.h"
#include "External/FMOD/SampleMemory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace FMOD
{
namespace
{
const int kSpeakerChannels[8] = {2, 1, 2, 4, 5, 6, 8, 2};
// The most frames one update mixes: a stalled clock (a debugger, a long load) is not caught up.
const double kMostSecondsPerUpdate = 1.0;

double MonotonicSeconds(void*)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

FMOD_DSP_DESCRIPTION NamedDescription(const char* name)
{
    FMOD_DSP_DESCRIPTION description;
    std::memset(&description, 0, sizeof(description));
    std::strncpy(description.name, name, sizeof(description.name) - 1);
    return description;
}
}

FMOD_RESULT Debug_SetLevel(unsigned int)
{
    return FMOD_OK;
}

FMOD_RESULT System_Create(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = new System();
    return FMOD_OK;
}

System::System()
    : m_Output(MakeOutput(FMOD_OUTPUTTYPE_AUTODETECT))
{
}

System::~System()
{
    close();
}

FMOD_RESULT System::release()
{
    delete this;
    return FMOD_OK;
}

FMOD_RESULT System::close()
{
    // The output's own thread finishes its block before anything goes.
    if (m_Output)
        m_Output->Close();
    StopRecordings();
    for (Channel* channel : m_Channels)
        EndVoice(*channel);
    for (Channel* channel : m_Channels)
        delete channel;
    m_Channels.clear();
    while (!m_Sounds.Empty())
        m_Sounds.Back()->release();
    while (m_Groups.Size() > 1)
        m_Groups.Back()->release();
    if (m_Master != nullptr)
    {
        m_Groups.Clear();
        m_HistoryGroups.clear();
        delete m_Master;
        m_Master = nullptr;
    }
    while (!m_Reverbs.Empty())
        m_Reverbs.Back()->release();
    m_ReverbBlend.Reset();
    while (!m_Units.Empty())
        m_Units.Back()->release();
    m_Root = nullptr;
    m_ReverbUnit = m_ReverbFeed = nullptr;
    m_ReverbHeard = false;
    m_Initialized = false;
    m_DSPClock = 0;
    m_LastBlockClock = ~0ull;
    m_ClockStart = -1.0;
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    m_OutputType = output;
    m_Output = MakeOutput(output);
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = m_OutputType;
    return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = m_Output->DriverCount();
    return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver)
{
    if (driver == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *driver = m_Driver;
    return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver)
{
    if (driver < 0 || driver >= std::max(1, m_Output->DriverCount()))
        return FMOD_ERR_INVALID_PARAM;
    m_Driver = driver;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int driver, unsigned int* caps, int* minFrequency, int* maxFrequency, FMOD_SPEAKERMODE* controlPanelMode)
{
    if (driver < 0 || driver >= std::max(1, m_Output->DriverCount()))
        return FMOD_ERR_INVALID_PARAM;
    if (caps != nullptr)
        *caps = FMOD_CAPS_NONE;
    if (minFrequency != nullptr)
        *minFrequency = 8000;
    if (maxFrequency != nullptr)
        *maxFrequency = 192000;
    // The devices here report no speaker layout of their own: 7.1 lets the project's mode stand.
    if (controlPanelMode != nullptr)
        *controlPanelMode = FMOD_SPEAKERMODE_7POINT1;
    return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (mode < FMOD_SPEAKERMODE_MONO || mode > FMOD_SPEAKERMODE_SRS5_1_MATRIX)
        return FMOD_ERR_INVALID_PARAM;
    m_SpeakerMode = mode;
    m_OutputChannels = kSpeakerChannels[mode];
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* mode)
{
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = m_SpeakerMode;
    return FMOD_OK;
}

int System::SpeakerChannels() const
{
    return kSpeakerChannels[m_SpeakerMode];
}

FMOD_RESULT System::setDSPBufferSize(unsigned int length, int count)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (length < 16 || length > 16384 || count < 2 || count > 16)
        return FMOD_ERR_INVALID_PARAM;
    m_BufferLength = length;
    m_BufferCount = count;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* length, int* count)
{
    if (length != nullptr)
        *length = m_BufferLength;
    if (count != nullptr)
        *count = m_BufferCount;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareFormat(int sampleRate, FMOD_SOUND_FORMAT format, int outputChannels, int maxInputChannels, FMOD_DSP_RESAMPLER resampler)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (sampleRate < 8000 || sampleRate > 192000 || maxInputChannels < 0 || maxInputChannels > 16 || outputChannels < 0 || outputChannels > 8)
        return FMOD_ERR_INVALID_PARAM;
    m_SampleRate = sampleRate;
    m_Format = format;
    if (outputChannels > 0)
        m_OutputChannels = outputChannels;
    m_MaxInputChannels = maxInputChannels;
    m_Resampler = resampler;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* sampleRate, FMOD_SOUND_FORMAT* format, int* outputChannels, int* maxInputChannels, FMOD_DSP_RESAMPLER* resampler, int* bits)
{
    if (sampleRate != nullptr)
        *sampleRate = m_SampleRate;
    if (format != nullptr)
        *format = m_Format;
    if (outputChannels != nullptr)
        *outputChannels = m_OutputChannels;
    if (maxInputChannels != nullptr)
        *maxInputChannels = m_MaxInputChannels;
    if (resampler != nullptr)
        *resampler = m_Resampler;
    if (bits != nullptr)
        *bits = 32;
    return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int count)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (count < 0 || count > 4095)
        return FMOD_ERR_INVALID_PARAM;
    m_SoftwareChannels = count;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *count = m_SoftwareChannels;
    return FMOD_OK;
}

FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK open, FMOD_FILE_CLOSECALLBACK close, FMOD_FILE_READCALLBACK read, FMOD_FILE_SEEKCALLBACK seek, int)
{
    m_FileOpen = open;
    m_FileClose = close;
    m_FileRead = read;
    m_FileSeek = seek;
    return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int size, FMOD_TIMEUNIT)
{
    return size == 0 ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
}

FMOD_RESULT System::init(int maxChannels, unsigned int, void* extraDriverData)
{
    if (m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > 4095)
        return FMOD_ERR_INVALID_PARAM;
    if (m_Output->DriverCount() == 0)
        return FMOD_ERR_OUTPUT_NODRIVERS;
    m_OutputChannels = SpeakerChannels();
    m_Root = new DSP(*this, NamedDescription("FMOD SoundCard Unit"));
    m_Units.PushBack(m_Root);
    m_Master = new ChannelGroup(*this, "FMOD master group");
    m_Groups.PushBack(m_Master);
    m_Root->addInput(m_Master->m_Head, nullptr);
    m_Master->KeepHistory();                // the listener's captures read the whole mix
    for (int i = 0; i < maxChannels; ++i)
        m_Channels.push_back(new Channel());
    m_Scratch.assign(size_t(m_BufferLength) * m_OutputChannels, 0.0f);
    m_DSPClock = 0;
    m_ClockStart = -1.0;
    const FMOD_RESULT opened = m_Output->Open(*this, m_SampleRate, m_OutputChannels, m_BufferLength, extraDriverData);
    if (opened != FMOD_OK)
    {
        close();
        return opened;
    }
    m_Initialized = true;
    return FMOD_OK;
}

FMOD_RESULT System::setOutputClock(double (*seconds)(void*), void* userData)
{
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    m_Clock = seconds;
    m_ClockUserData = userData;
    m_ClockStart = -1.0;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    m_Rolloff = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (!(dopplerScale >= 0.0f) || !(distanceFactor > 0.0f) || !(rolloffScale >= 0.0f))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    m_DopplerScale = dopplerScale;
    m_DistanceFactor = distanceFactor;
    m_RolloffScale = rolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    if (dopplerScale != nullptr)
        *dopplerScale = m_DopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = m_DistanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = m_RolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity, const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    if (position != nullptr && (position->x != m_ListenerPosition.x || position->y != m_ListenerPosition.y || position->z != m_ListenerPosition.z))
    {
        m_ListenerPosition = *position;
        m_ReverbBlend.Reset();
    }
    if (velocity != nullptr)
        m_ListenerVelocity = *velocity;
    if (forward != nullptr)
        m_ListenerForward = *forward;
    if (up != nullptr)
        m_ListenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (position != nullptr)
        *position = m_ListenerPosition;
    if (velocity != nullptr)
        *velocity = m_ListenerVelocity;
    if (forward != nullptr)
        *forward = m_ListenerForward;
    if (up != nullptr)
        *up = m_ListenerUp;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group)
{
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Master;
    return m_Master != nullptr ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** group)
{
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (m_Master == nullptr)
        return FMOD_ERR_UNINITIALIZED;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    ChannelGroup* made = new ChannelGroup(*this, name != nullptr ? name : "");
    m_Groups.PushBack(made);
    m_Master->addGroup(made);
    *group = made;
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (exinfo != nullptr && exinfo->cbsize != int(sizeof(FMOD_CREATESOUNDEXINFO)))
        return FMOD_ERR_INVALID_PARAM;
    if (nameOrData == nullptr && (mode & FMOD_OPENUSER) == 0)
        return FMOD_ERR_INVALID_PARAM;
    Sound* made = new Sound(*this);
    made->m_Mode = mode;
    if (exinfo != nullptr)
        made->m_UserData = exinfo->userdata;
    if ((mode & FMOD_NONBLOCKING) != 0)
    {
        // The request is copied: the caller's name and record need not outlive the call.
        if (nameOrData != nullptr)
        {
            const size_t length = (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0 && exinfo != nullptr ? exinfo->length
                                                                                                            : std::strlen(nameOrData) + 1;
            made->m_PendingName.assign(nameOrData, nameOrData + length);
        }
        if (exinfo != nullptr)
            made->m_PendingInfo = new FMOD_CREATESOUNDEXINFO(*exinfo);
        made->m_OpenState = FMOD_OPENSTATE_LOADING;
        m_Sounds.PushBack(made);
        *sound = made;
        return FMOD_OK;
    }
    const FMOD_RESULT opened = OpenSound(*made, nameOrData, mode, exinfo);
    if (opened != FMOD_OK)
    {
        delete made;
        return opened;
    }
    m_Sounds.PushBack(made);
    *sound = made;
    return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, Sound** sound)
{
    return createSound(nameOrData, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT System::createDSP(const FMOD_DSP_DESCRIPTION* description, DSP** unit)
{
    if (description == nullptr || unit == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *unit = nullptr;
    if (description->numparameters < 0 || (description->numparameters > 0 && description->paramdesc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    DSP* made = new DSP(*this, *description);
    if (description->create != nullptr)
    {
        const FMOD_RESULT created = description->create(&made->m_State);
        if (created != FMOD_OK)
        {
            made->m_Description.release = nullptr;
            delete made;
            return created;
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    m_Units.PushBack(made);
    *unit = made;
    return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** unit)
{
    FMOD_DSP_DESCRIPTION description;
    switch (type)
    {
        case FMOD_DSP_TYPE_MIXER: description = NamedDescription("FMOD Mixer"); break;
        case FMOD_DSP_TYPE_LOWPASS: description = BiquadDescription(false); break;
        case FMOD_DSP_TYPE_HIGHPASS: description = BiquadDescription(true); break;
        case FMOD_DSP_TYPE_ECHO: description = EchoDescription(); break;
        case FMOD_DSP_TYPE_DISTORTION: description = DistortionDescription(); break;
        case FMOD_DSP_TYPE_CHORUS: description = ChorusDescription(); break;
        case FMOD_DSP_TYPE_SFXREVERB: description = ReverbDescription(); break;
        default:
            if (unit != nullptr)
                *unit = nullptr;
            return FMOD_ERR_UNSUPPORTED;
    }
    return createDSP(&description, unit);
}

FMOD_RESULT System::createReverb(Reverb3D** reverb)
{
    if (reverb == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *reverb = nullptr;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    if (m_ReverbUnit == nullptr)
    {
        if (createDSPByType(FMOD_DSP_TYPE_SFXREVERB, &m_ReverbUnit) != FMOD_OK)
            return FMOD_ERR_MEMORY;
        m_ReverbUnit->setParameter(0, -10000.0f);      // wet only: the dry sound is the master's
        FMOD_DSP_DESCRIPTION feed = NamedDescription("Reverb Send");
        feed.read = &System::ReadReverbSend;
        feed.userdata = this;
        createDSP(&feed, &m_ReverbFeed);
        m_ReverbUnit->addInput(m_ReverbFeed, nullptr);
        m_Root->addInput(m_ReverbUnit, nullptr);
    }
    *reverb = new Reverb3D(*this);
    m_Reverbs.PushBack(*reverb);
    return FMOD_OK;
}

void System::ForgetReverb(Reverb3D* reverb)
{
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    const size_t index = reverb->m_Index;
    if (index >= m_Reverbs.Slots().size() || m_Reverbs.Slots()[index] != reverb)
        return;
    // an inactive reverb adds nothing to the blend (it changed since it was taken, if it was)
    if (reverb->m_Active)
        m_ReverbBlend.Changed(index);
    // The blend's taken entries stay the same reverbs as the list drops and squeezes its holes.
    size_t taken = m_ReverbBlend.TakenCount();
    m_Reverbs.Erase(reverb, &taken);
    if (taken != m_ReverbBlend.TakenCount())
        m_ReverbBlend.Renumber(taken);
}

void System::UpdateReverb()
{
    // The active reverbs' properties weighted by where the listener stands; the room level falls
    // with the weights' sum below 1 (no reverb heard at 0).
    const std::vector<Reverb3D*>& reverbs = m_Reverbs.Slots();
    m_ReverbBlend.Extend(
        reverbs.size(), [&reverbs, this](size_t i) { return reverbs[i] != nullptr ? reverbs[i]->WeightAt(m_ListenerPosition) : 0.0f; },
        [&reverbs](size_t i) -> const FMOD_REVERB_PROPERTIES& { return reverbs[i]->m_Properties; });
    const float total = m_ReverbBlend.Total();
    m_ReverbHeard = total > 0.0f && m_ReverbUnit != nullptr;
    if (!m_ReverbHeard)
    {
        // A bypassed reverb unit passes its input through: no earlier send may reach it.
        m_ReverbSends[0].clear();
        m_ReverbSends[1].clear();
    }
    if (m_ReverbUnit != nullptr)
    {
        m_ReverbUnit->setBypass(!m_ReverbHeard);
        if (m_ReverbHeard)
        {
            // Unit parameters 1..13 in the order of the values above.
            for (int i = 0; i < ReverbBlend::kValues; ++i)
                m_ReverbUnit->setParameter(i + 1, float(m_ReverbBlend.Sum(i) / total));
            const float presence = std::min(total, 1.0f);
            m_ReverbUnit->setParameter(1, std::max(-10000.0f, float(m_ReverbBlend.Sum(0) / total) + 2000.0f * std::log10(presence)));
        }
    }
}

float System::ReverbSendGain(int room) const
{
    return m_ReverbHeard && room > -10000 ? std::pow(10.0f, float(std::min(room, 0)) / 2000.0f) : 0.0f;
}

float* System::ReverbSend(unsigned int frames)
{
    if (!m_ReverbHeard)
        return nullptr;
    std::vector<float>& send = m_ReverbSends[m_SendIndex];
    return send.size() >= size_t(frames) * m_OutputChannels ? send.data() : nullptr;
}

FMOD_RESULT System::ReadReverbSend(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int, int outChannels)
{
    void* userData = nullptr;
    state->instance->getUserData(&userData);
    const System& system = *static_cast<const System*>(userData);
    const std::vector<float>& previous = system.m_ReverbSends[1 - system.m_SendIndex];
    const size_t count = size_t(length) * outChannels;
    if (previous.size() == count)
        std::memcpy(out, previous.data(), count * sizeof(float));
    else
        std::memset(out, 0, count * sizeof(float));
    return FMOD_OK;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX, Sound* sound, bool paused, Channel** channel)
{
    if (sound == nullptr || channel == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (sound->m_OpenState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    if (sound->m_OpenState == FMOD_OPENSTATE_ERROR)
        return FMOD_ERR_FORMAT;
    if (sound->m_Type == FMOD_SOUND_TYPE_SOUNDBANK)
        return FMOD_ERR_SUBSOUNDS;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    for (size_t i = 0; i < m_Channels.size(); ++i)
    {
        Channel& free = *m_Channels[i];
        if (free.Live())
            continue;
        free.Start(*this, *sound, m_Master, int(i));
        free.m_Paused = paused;
        *channel = &free;
        return FMOD_OK;
    }
    *channel = nullptr;
    return FMOD_ERR_CHANNEL_ALLOC;
}

FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX, DSP* unit, bool paused, Channel** channel)
{
    if (unit == nullptr || channel == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    for (size_t i = 0; i < m_Channels.size(); ++i)
    {
        Channel& free = *m_Channels[i];
        if (free.Live())
            continue;
        free.StartUnit(*this, *unit, m_Master, int(i));
        free.m_Paused = paused;
        *channel = &free;
        return FMOD_OK;
    }
    *channel = nullptr;
    return FMOD_ERR_CHANNEL_ALLOC;
}

void System::FinishPendingOpen(Sound& sound)
{
    const char* name = sound.m_PendingName.empty() ? nullptr : reinterpret_cast<const char*>(sound.m_PendingName.data());
    const FMOD_RESULT opened = OpenSound(sound, name, sound.m_Mode, sound.m_PendingInfo);
    sound.m_OpenState = opened == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
    std::vector<unsigned char>().swap(sound.m_PendingName);
    delete sound.m_PendingInfo;
    sound.m_PendingInfo = nullptr;
}

FMOD_RESULT System::getDSPClock(unsigned int* high, unsigned int* low)
{
    if (high == nullptr || low == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    *high = unsigned(m_DSPClock >> 32);
    *low = unsigned(m_DSPClock & 0xFFFFFFFFu);
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    if (!m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    PumpDeviceEvents();
    for (Sound* sound : std::vector<Sound*>(m_Sounds.Slots()))
        if (sound != nullptr && sound->Endless())
            sound->Refill();
    for (Sound* sound : std::vector<Sound*>(m_Sounds.Slots()))
    {
        if (sound == nullptr)
            continue;
        // A container's sub-sounds fetched before this update open now, the container after them.
        for (Sound* subSound : sound->m_SubSounds)
            if (subSound != nullptr && subSound->m_OpenState == FMOD_OPENSTATE_LOADING)
                FinishPendingOpen(*subSound);
        if (sound->m_OpenState == FMOD_OPENSTATE_LOADING)
            FinishPendingOpen(*sound);
    }
    {
        // One pass over the voices: their 3D state and their reverb send (a voice that starts
        // sends nothing until the next update).
        std::lock_guard<std::recursive_mutex> lock(m_MixLock);
        UpdateReverb();
        for (Channel* channel : m_Channels)
        {
            if (!channel->Live())
                continue;
            channel->Update3D();
            channel->m_ReverbSend = ReverbSendGain(channel->m_Reverb.Room);
        }
    }
    // A capture that could not write its file says so once, when it stops.
    FMOD_RESULT written = FMOD_OK;
    if (m_Output->MixesOnUpdate())
    {
        double (*clock)(void*) = m_Clock != nullptr ? m_Clock : &MonotonicSeconds;
        const double now = clock(m_ClockUserData);
        if (m_ClockStart < 0.0)
            m_ClockStart = now - double(m_DSPClock) / m_SampleRate;
        double owedSeconds = now - m_ClockStart - double(m_DSPClock) / m_SampleRate;
        if (owedSeconds > kMostSecondsPerUpdate)
        {
            m_ClockStart += owedSeconds - kMostSecondsPerUpdate;
            owedSeconds = kMostSecondsPerUpdate;
        }
        // Whole blocks only, as a device would take them.
        // A millionth of a frame absorbs the clock's rounding.
        uint64_t owed = owedSeconds > 0.0 ? uint64_t(owedSeconds * m_SampleRate + 1e-6) : 0;
        owed -= owed % m_BufferLength;
        for (uint64_t done = 0; done < owed; done += m_BufferLength)
        {
            mixFrames(m_Scratch.data(), m_BufferLength);
            const FMOD_RESULT result = m_Output->Write(m_Scratch.data(), m_BufferLength);
            if (written == FMOD_OK)
                written = result;
        }
    }
    ReportEndedVoices();
    return written;
}

FMOD_RESULT System::mixFrames(float* out, unsigned int frames)
{
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    if (m_Root == nullptr)
    {
        if (out != nullptr)
            std::memset(out, 0, size_t(frames) * m_OutputChannels * sizeof(float));
        return FMOD_ERR_UNINITIALIZED;
    }
    unsigned int done = 0;
    while (done < frames)
    {
        const unsigned int block = std::min(frames - done, m_BufferLength);
        MixBlock(out != nullptr ? out + size_t(done) * m_OutputChannels : nullptr, block);
        done += block;
    }
    return FMOD_OK;
}

void System::MixBlock(float* out, unsigned int frames)
{
    if (m_ReverbUnit != nullptr)
    {
        // The sends gathered in the previous block feed the reverb unit in this one.
        m_SendIndex = 1 - m_SendIndex;
        m_ReverbSends[m_SendIndex].assign(size_t(frames) * m_OutputChannels, 0.0f);
    }
    RankVoices(frames);
    const float* mixed = m_Root->Process(frames, m_OutputChannels, m_DSPClock);
    for (ChannelGroup* group : m_HistoryGroups)
        group->RecordHistory(m_DSPClock);
    if (out != nullptr)
        std::memcpy(out, mixed, size_t(frames) * m_OutputChannels * sizeof(float));
    m_LastBlockClock = m_DSPClock;
    m_DSPClock += frames;
}

void System::RankVoices(unsigned int frames)
{
    m_Ranked.clear();
    const uint64_t blockEnd = m_DSPClock + frames;
    for (Channel* channel : m_Channels)
    {
        channel->m_Virtual = false;
        const uint64_t start = uint64_t(channel->m_Delay[FMOD_DELAYTYPE_DSPCLOCK_START][0]) << 32 | channel->m_Delay[FMOD_DELAYTYPE_DSPCLOCK_START][1];
        if (channel->Live() && !channel->m_Ended && !channel->m_Paused && start < blockEnd)
            m_Ranked.push_back(channel);
    }
    if (m_Ranked.size() <= size_t(m_SoftwareChannels))
        return;
    std::stable_sort(m_Ranked.begin(), m_Ranked.end(), [](const Channel* a, const Channel* b) {
        if (a->m_Priority != b->m_Priority)
            return a->m_Priority < b->m_Priority;
        return a->Audibility() > b->Audibility();
    });
    for (size_t i = size_t(m_SoftwareChannels); i < m_Ranked.size(); ++i)
        m_Ranked[i]->m_Virtual = true;
}

void System::ReportEndedVoices()
{
    // The voices are looked at under one lock; their end callbacks run outside it, and each
    // voice is looked at again before its own, since an earlier callback may have stopped it
    // and started another sound on it.
    std::vector<Channel*> ended;
    {
        std::lock_guard<std::recursive_mutex> lock(m_MixLock);
        for (Channel* channel : m_Channels)
            if (channel->Live() && channel->m_Ended)
                ended.push_back(channel);
    }
    for (Channel* channel : ended)
    {
        bool stillEnded;
        {
            std::lock_guard<std::recursive_mutex> lock(m_MixLock);
            stillEnded = channel->Live() && channel->m_Ended;
        }
        if (stillEnded)
            EndVoice(*channel);
    }
}

void System::EndVoice(Channel& channel)
{
    FMOD_CHANNEL_CALLBACK callback;
    {
        std::lock_guard<std::recursive_mutex> lock(m_MixLock);
        if (!channel.Live())
            return;
        if (channel.m_Sound != nullptr)
            --channel.m_Sound->m_Voices;
        if (channel.m_Unit != nullptr)
            --channel.m_Unit->m_UnitVoices;
        channel.m_Sound = nullptr;
        channel.m_Unit = nullptr;
        channel.JoinGroup(nullptr);
        channel.m_Ended = false;
        callback = channel.m_Callback;
    }
    // The callback sees the channel's user data still; it may clear it.
    if (callback != nullptr)
        callback(&channel, FMOD_CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    channel.m_Callback = nullptr;
    channel.m_UserData = nullptr;
}

FMOD_RESULT System::getChannelsPlaying(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(m_MixLock);
    *count = int(std::count_if(m_Channels.begin(), m_Channels.end(), [](const Channel* channel) { return channel->Live() && !channel->m_Ended; }));
    return FMOD_OK;
}

FMOD_RESULT System::getCPUUsage(float* dsp, float* stream, float* geometry, float* update, float* total)
{
    for (float* value : {dsp, stream, geometry, update, total})
    {
        if (value != nullptr)
            *value = 0.0f;
    }
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* userData)
{
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** userData)
{
    if (userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return FMOD_OK;
}

void System::ForgetGroup(ChannelGroup* group)
{
    m_Groups.Erase(group);
    if (group->m_HistoryWanted)
        m_HistoryGroups.erase(std::find(m_HistoryGroups.begin(), m_HistoryGroups.end(), group));
}

void System::EndUnitVoices(const DSP* unit)
{
    // The voices are found under one lock, and each looked at again before it ends, since an
    // earlier end callback may have stopped it; until none plays the unit.
    std::vector<Channel*> playing;
    for (;;)
    {
        playing.clear();
        {
            std::lock_guard<std::recursive_mutex> lock(m_MixLock);
            if (unit->m_UnitVoices == 0)
                return;
            for (Channel* channel : m_Channels)
                if (channel->m_Unit == unit)
                    playing.push_back(channel);
        }
        for (Channel* channel : playing)
        {
            bool playsUnit;
            {
                std::lock_guard<std::recursive_mutex> lock(m_MixLock);
                playsUnit = channel->m_Unit == unit;
            }
            if (playsUnit)
                EndVoice(*channel);
        }
    }
}

void System::ForgetSound(Sound* sound)
{
    ForgetRecordedSound(sound);
    const std::vector<Sound*>& sounds = m_Sounds.Slots();
    if (sound->m_SystemSlot < sounds.size() && sounds[sound->m_SystemSlot] == sound)
        m_Sounds.Erase(sound);
}
}
