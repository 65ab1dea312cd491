#include "External/FMOD/FMODSound.h"

#include "External/FMOD/CompressedAudio.h"
#include "External/FMOD/FMODChannel.h"
#include "External/FMOD/FMODSystem.h"
#include "External/FMOD/WavFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace FMOD
{
namespace
{
int BitsOf(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
        case FMOD_SOUND_FORMAT_PCM8: return 8;
        case FMOD_SOUND_FORMAT_PCM16: return 16;
        case FMOD_SOUND_FORMAT_PCM24: return 24;
        case FMOD_SOUND_FORMAT_PCM32:
        case FMOD_SOUND_FORMAT_PCMFLOAT: return 32;
        case FMOD_SOUND_FORMAT_NONE: break;
    }
    return 0;
}

// The most a sound may hold: its byte offsets are 32-bit.
const uint64_t kMostSoundBytes = 0x7FFFFFFFull;
}

Sound::Sound(System& system)
    : m_System(system)
{
}

Sound::~Sound()
{
    for (Sound* subSound : m_SubSounds)
        delete subSound;
    FreeKitMemory(m_Data, FMOD_MEMORY_SAMPLEDATA, "Sound");
    delete m_PendingInfo;
}

void Sound::EndVoices()
{
    for (Channel* channel : std::vector<Channel*>(m_System.m_Channels))
    {
        if (channel->m_Sound == this)
            m_System.EndVoice(*channel);
    }
}

FMOD_RESULT Sound::release()
{
    if (m_Container != nullptr)
        return FMOD_ERR_SUBSOUNDS;
    EndVoices();
    for (Sound* subSound : m_SubSounds)
    {
        if (subSound != nullptr)
            subSound->EndVoices();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
        for (Sound* subSound : m_SubSounds)
            if (subSound != nullptr)
                m_System.ForgetRecordedSound(subSound);
        m_System.ForgetSound(this);
    }
    delete this;
    return FMOD_OK;
}

unsigned int Sound::BytesPerFrame() const
{
    return unsigned(BitsOf(m_Format) / 8 * m_Channels);
}

float Sound::Sample(unsigned int frame, int channel) const
{
    const unsigned char* data = static_cast<const unsigned char*>(m_Data.data);
    const size_t index = size_t(frame) * m_Channels + channel;
    switch (m_Format)
    {
        case FMOD_SOUND_FORMAT_PCM8: return float(int8_t(data[index])) * (1.0f / 128.0f);
        case FMOD_SOUND_FORMAT_PCM16:
        {
            int16_t value;
            std::memcpy(&value, data + index * 2, 2);
            return float(value) * (1.0f / 32768.0f);
        }
        case FMOD_SOUND_FORMAT_PCM24:
        {
            const unsigned char* p = data + index * 3;
            const int32_t value = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            return float(value) * (1.0f / 8388608.0f);
        }
        case FMOD_SOUND_FORMAT_PCM32:
        {
            int32_t value;
            std::memcpy(&value, data + index * 4, 4);
            return float(value) * (1.0f / 2147483648.0f);
        }
        case FMOD_SOUND_FORMAT_PCMFLOAT:
        {
            float value;
            std::memcpy(&value, data + index * 4, 4);
            return value;
        }
        case FMOD_SOUND_FORMAT_NONE: break;
    }
    return 0.0f;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT unit)
{
    if (length == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (m_OpenState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    switch (unit)
    {
        case FMOD_TIMEUNIT_PCM: *length = Endless() ? 0xFFFFFFFFu : m_Frames; return FMOD_OK;
        case FMOD_TIMEUNIT_PCMBYTES: *length = m_DataBytes; return FMOD_OK;
        case FMOD_TIMEUNIT_MS: *length = unsigned(uint64_t(m_Frames) * 1000 / uint64_t(m_Frequency > 0 ? m_Frequency : 1)); return FMOD_OK;
    }
    return FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    if (type != nullptr)
        *type = m_Type;
    if (format != nullptr)
        *format = m_Format;
    if (channels != nullptr)
        *channels = m_Channels;
    if (bits != nullptr)
        *bits = BitsOf(m_Format);
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    if (frequency != nullptr)
        *frequency = m_Frequency;
    if (volume != nullptr)
        *volume = 1.0f;
    if (pan != nullptr)
        *pan = 0.0f;
    if (priority != nullptr)
        *priority = 128;
    return FMOD_OK;
}

FMOD_RESULT Sound::setDefaults(float frequency, float, float, int)
{
    if (!(frequency > 0.0f))
        return FMOD_ERR_INVALID_PARAM;
    m_Frequency = frequency;
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
    m_Mode = (m_Mode & ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) | (mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI));
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* count)
{
    if (count == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (m_OpenState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    *count = int(m_BankEntries.size());
    return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int index, Sound** subSound)
{
    if (subSound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *subSound = nullptr;
    if (m_OpenState == FMOD_OPENSTATE_LOADING)
        return FMOD_ERR_NOTREADY;
    if (index < 0 || size_t(index) >= m_BankEntries.size())
        return FMOD_ERR_INVALID_PARAM;
    if (m_SubSounds[size_t(index)] == nullptr)
    {
        const FMOD_RESULT opened = OpenSubSound(index);
        if (opened != FMOD_OK)
            return opened;
    }
    *subSound = m_SubSounds[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT Sound::OpenSubSound(int index)
{
    const SoundBankEntry& entry = m_BankEntries[size_t(index)];
    const char* bytes = reinterpret_cast<const char*>(m_BankBytes.data() + entry.offset);
    // Containers do not nest.
    if (IsSoundBank(m_BankBytes.data() + entry.offset, entry.size))
        return FMOD_ERR_FORMAT;
    const FMOD_MODE mode = (m_Mode & ~(FMOD_OPENUSER | FMOD_OPENMEMORY_POINT)) | FMOD_OPENMEMORY;
    FMOD_CREATESOUNDEXINFO info;
    std::memset(&info, 0, sizeof(info));
    info.cbsize = int(sizeof(info));
    info.length = entry.size;
    Sound* made = new Sound(m_System);
    made->m_Mode = mode;
    made->m_UserData = m_UserData;
    made->m_Container = this;
    if ((m_Mode & FMOD_NONBLOCKING) != 0)
    {
        made->m_PendingName.assign(bytes, bytes + entry.size);
        made->m_PendingInfo = new FMOD_CREATESOUNDEXINFO(info);
        made->m_OpenState = FMOD_OPENSTATE_LOADING;
    }
    else
    {
        const FMOD_RESULT opened = m_System.OpenSound(*made, bytes, mode, &info);
        if (opened != FMOD_OK)
        {
            delete made;
            return opened;
        }
    }
    m_SubSounds[size_t(index)] = made;
    // Every sub-sound holds its own bytes now: the container's are no longer needed.
    if (std::find(m_SubSounds.begin(), m_SubSounds.end(), nullptr) == m_SubSounds.end())
        std::vector<unsigned char>().swap(m_BankBytes);
    return FMOD_OK;
}

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* state, unsigned int* percentBuffered, bool* starving, bool* diskBusy)
{
    if (state == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *state = m_OpenState;
    if (percentBuffered != nullptr)
        *percentBuffered = m_OpenState == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving != nullptr)
        *starving = false;
    if (diskBusy != nullptr)
        *diskBusy = false;
    return FMOD_OK;
}

FMOD_RESULT Sound::setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit)
{
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM || start > end || end >= m_Frames)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
    m_LoopStart = start;
    m_LoopEnd = end;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLoopPoints(unsigned int* start, FMOD_TIMEUNIT startUnit, unsigned int* end, FMOD_TIMEUNIT endUnit)
{
    if (startUnit != FMOD_TIMEUNIT_PCM || endUnit != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (start != nullptr)
        *start = m_LoopStart;
    if (end != nullptr)
        *end = m_LoopEnd;
    return FMOD_OK;
}

FMOD_RESULT Sound::lock(unsigned int offset, unsigned int length, void** pointer1, void** pointer2, unsigned int* length1, unsigned int* length2)
{
    if (pointer1 == nullptr || length1 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (m_OpenState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (uint64_t(offset) + length > m_DataBytes)
        return FMOD_ERR_INVALID_PARAM;
    m_System.m_MixLock.lock();
    *pointer1 = static_cast<unsigned char*>(m_Data.data) + offset;
    *length1 = length;
    if (pointer2 != nullptr)
        *pointer2 = nullptr;
    if (length2 != nullptr)
        *length2 = 0;
    return FMOD_OK;
}

FMOD_RESULT Sound::unlock(void* pointer1, void*, unsigned int, unsigned int)
{
    if (pointer1 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    m_System.m_MixLock.unlock();
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userData)
{
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userData)
{
    if (userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userData = m_UserData;
    return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = &m_System;
    return FMOD_OK;
}

FMOD_RESULT System::ReadFile(const char* name, const FMOD_CREATESOUNDEXINFO* exinfo, std::vector<unsigned char>& bytes)
{
    FMOD_FILE_OPENCALLBACK open = exinfo != nullptr && exinfo->useropen != nullptr ? exinfo->useropen : m_FileOpen;
    FMOD_FILE_CLOSECALLBACK close = exinfo != nullptr && exinfo->useropen != nullptr ? exinfo->userclose : m_FileClose;
    FMOD_FILE_READCALLBACK read = exinfo != nullptr && exinfo->useropen != nullptr ? exinfo->userread : m_FileRead;
    FMOD_FILE_SEEKCALLBACK seek = exinfo != nullptr && exinfo->useropen != nullptr ? exinfo->userseek : m_FileSeek;
    const unsigned int offset = exinfo != nullptr ? exinfo->fileoffset : 0;
    const unsigned int limit = exinfo != nullptr && exinfo->length != 0 ? exinfo->length : 0xFFFFFFFFu;
    if (open == nullptr || read == nullptr)
    {
        std::FILE* file = std::fopen(name, "rb");
        if (file == nullptr)
            return FMOD_ERR_FILE_NOTFOUND;
        if (std::fseek(file, long(offset), SEEK_SET) != 0)
        {
            std::fclose(file);
            return FMOD_ERR_FILE_COULDNOTSEEK;
        }
        unsigned char chunk[16384];
        size_t got;
        while (bytes.size() < limit && (got = std::fread(chunk, 1, std::min<size_t>(sizeof(chunk), limit - bytes.size()), file)) > 0)
        {
            if (bytes.size() + got > kMostSoundBytes)
            {
                std::fclose(file);
                return FMOD_ERR_MEMORY;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        std::fclose(file);
        return FMOD_OK;
    }
    unsigned int fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    FMOD_RESULT result = open(name, 0, &fileSize, &handle, &userData);
    if (result != FMOD_OK)
        return result;
    if (offset != 0)
        result = seek != nullptr ? seek(handle, offset, userData) : FMOD_ERR_FILE_COULDNOTSEEK;
    // The reported size is only a hint: reading goes on to the end of the file.
    unsigned char chunk[16384];
    while (result == FMOD_OK && bytes.size() < limit)
    {
        unsigned int got = 0;
        const unsigned int want = unsigned(std::min<size_t>(sizeof(chunk), limit - bytes.size()));
        result = read(handle, chunk, want, &got, userData);
        if (got > want || bytes.size() + got > kMostSoundBytes)
            result = FMOD_ERR_MEMORY;
        else
            bytes.insert(bytes.end(), chunk, chunk + got);
        if (result == FMOD_ERR_FILE_EOF || got == 0)
        {
            result = FMOD_OK;
            break;
        }
    }
    if (close != nullptr)
        close(handle, userData);
    return result;
}

FMOD_RESULT System::OpenCompressedSound(Sound& sound, const unsigned char* source, size_t sourceBytes, FMOD_SOUND_TYPE suggested)
{
    DecodedAudio decoded;
    const FMOD_RESULT result = DecodeCompressed(source, sourceBytes, suggested, kMostSoundBytes / sizeof(float), decoded);
    if (result != FMOD_OK)
        return result;
    sound.m_Type = decoded.type;
    sound.m_Format = FMOD_SOUND_FORMAT_PCMFLOAT;
    sound.m_Channels = decoded.channels;
    sound.m_Frequency = float(decoded.sampleRate);
    const size_t bytes = decoded.samples.size() * sizeof(float);
    sound.m_Data = AllocateKitMemory(bytes, FMOD_MEMORY_SAMPLEDATA, "Sound");
    if (sound.m_Data.data == nullptr)
        return FMOD_ERR_MEMORY;
    std::memcpy(sound.m_Data.data, decoded.samples.data(), bytes);
    sound.m_DataBytes = unsigned(bytes);
    sound.m_Frames = unsigned(decoded.samples.size() / size_t(decoded.channels));
    FinishOpen(sound);
    return FMOD_OK;
}

FMOD_RESULT System::OpenEndlessStream(Sound& sound, const FMOD_CREATESOUNDEXINFO& exinfo)
{
    const unsigned int readFrames = exinfo.decodebuffersize > 0 ? std::min(exinfo.decodebuffersize, 65536u) : 4096u;
    const size_t bytes = size_t(readFrames) * 4 * sound.BytesPerFrame();
    sound.m_Data = AllocateKitMemory(bytes, FMOD_MEMORY_SAMPLEDATA, "Sound");
    if (sound.m_Data.data == nullptr)
        return FMOD_ERR_MEMORY;
    sound.m_DataBytes = unsigned(bytes);
    sound.m_Frames = readFrames * 4;
    sound.m_ReadFrames = readFrames;
    sound.m_Reader = exinfo.pcmreadcallback;
    sound.m_ReadBuffer.resize(size_t(readFrames) * sound.BytesPerFrame());
    FinishOpen(sound);
    return FMOD_OK;
}

void Sound::Refill()
{
    for (;;)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
            if (m_Written - m_Played + m_ReadFrames > m_Frames)
                return;
        }
        // The reader runs without the mixer lock: it takes its own.
        if (m_Reader(this, m_ReadBuffer.data(), unsigned(m_ReadBuffer.size())) != FMOD_OK)
            return;
        std::lock_guard<std::recursive_mutex> lock(m_System.m_MixLock);
        const size_t frameBytes = BytesPerFrame();
        unsigned char* ring = static_cast<unsigned char*>(m_Data.data);
        for (unsigned int frame = 0; frame < m_ReadFrames; ++frame)
            std::memcpy(ring + size_t((m_Written + frame) % m_Frames) * frameBytes, &m_ReadBuffer[frame * frameBytes], frameBytes);
        m_Written += m_ReadFrames;
    }
}

FMOD_RESULT System::OpenSoundBank(Sound& sound, const unsigned char* source, size_t sourceBytes)
{
    if (!ParseSoundBank(source, sourceBytes, sound.m_BankEntries))
        return FMOD_ERR_FORMAT;
    sound.m_Type = FMOD_SOUND_TYPE_SOUNDBANK;
    sound.m_BankBytes.assign(source, source + sourceBytes);
    sound.m_SubSounds.assign(sound.m_BankEntries.size(), nullptr);
    sound.m_Frames = 0;
    sound.m_DataBytes = 0;
    FinishOpen(sound);
    return FMOD_OK;
}

void System::FinishOpen(Sound& sound)
{
    sound.m_LoopStart = 0;
    sound.m_LoopEnd = sound.m_Frames > 0 ? sound.m_Frames - 1 : 0;
    sound.m_OpenState = FMOD_OPENSTATE_READY;
}

FMOD_RESULT System::OpenSound(Sound& sound, const char* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo)
{
    const unsigned char* source = nullptr;
    size_t sourceBytes = 0;
    std::vector<unsigned char> read;
    if ((mode & FMOD_OPENUSER) != 0)
    {
        if (exinfo == nullptr || exinfo->numchannels < 1 || exinfo->numchannels > 16 || exinfo->defaultfrequency < 1 ||
            BitsOf(exinfo->format) == 0)
            return FMOD_ERR_INVALID_PARAM;
        sound.m_Type = FMOD_SOUND_TYPE_USER;
        sound.m_Format = exinfo->format;
        sound.m_Channels = exinfo->numchannels;
        sound.m_Frequency = float(exinfo->defaultfrequency);
        if ((mode & FMOD_CREATESTREAM) != 0 && exinfo->length == 0xFFFFFFFFu && exinfo->pcmreadcallback != nullptr)
            return OpenEndlessStream(sound, *exinfo);
        // The length is in bytes, whole frames of the format.
        const unsigned int bytes = exinfo->length;
        if (bytes == 0 || bytes % sound.BytesPerFrame() != 0 || bytes > kMostSoundBytes)
            return FMOD_ERR_INVALID_PARAM;
        sound.m_Data = AllocateKitMemory(size_t(bytes), FMOD_MEMORY_SAMPLEDATA, "Sound");
        if (sound.m_Data.data == nullptr)
            return FMOD_ERR_MEMORY;
        sound.m_DataBytes = bytes;
        sound.m_Frames = bytes / sound.BytesPerFrame();
        if (exinfo->pcmreadcallback != nullptr)
            exinfo->pcmreadcallback(&sound, sound.m_Data.data, sound.m_DataBytes);
    }
    else
    {
        if ((mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT)) != 0)
        {
            if (exinfo == nullptr || exinfo->length == 0)
                return FMOD_ERR_INVALID_PARAM;
            source = reinterpret_cast<const unsigned char*>(nameOrData);
            sourceBytes = exinfo->length;
        }
        else
        {
            const FMOD_RESULT result = ReadFile(nameOrData, exinfo, read);
            if (result != FMOD_OK)
                return result;
            source = read.data();
            sourceBytes = read.size();
        }
        if (IsSoundBank(source, sourceBytes))
            return OpenSoundBank(sound, source, sourceBytes);
        WavInfo wav;
        if (!ParseWav(source, sourceBytes, wav))
            return OpenCompressedSound(sound, source, sourceBytes, exinfo != nullptr ? exinfo->suggestedsoundtype : FMOD_SOUND_TYPE_UNKNOWN);
        sound.m_Type = FMOD_SOUND_TYPE_WAV;
        sound.m_Format = wav.format;
        sound.m_Channels = wav.channels;
        sound.m_Frequency = float(wav.sampleRate);
        sound.m_Frames = unsigned(wav.dataBytes / sound.BytesPerFrame());
        if (wav.dataBytes > kMostSoundBytes)
            return FMOD_ERR_MEMORY;
        if (wav.dataBytes > 0)
        {
            sound.m_Data = AllocateKitMemory(wav.dataBytes, FMOD_MEMORY_SAMPLEDATA, "Sound");
            if (sound.m_Data.data == nullptr)
                return FMOD_ERR_MEMORY;
            std::memcpy(sound.m_Data.data, source + wav.dataOffset, wav.dataBytes);
        }
        sound.m_DataBytes = unsigned(wav.dataBytes);
    }
    FinishOpen(sound);
    return FMOD_OK;
}
}
