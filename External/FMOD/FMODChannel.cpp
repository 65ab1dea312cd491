/*
 * Plays one voice, either a sound's samples or the output of a DSP unit, by adding it into the
 * mixer's block. Start or StartUnit binds the source and resets the settings; Mix then runs per
 * block, choosing where the voice is heard and leaving timing, gains and resampling to MixVoice.
 * The public setters and getters share those fields with the mix, so nearly all of them take the
 * system's mix lock and turn down a voice that is no longer live or has ended. Reaching the end
 * only sets m_Ended here, while stop hands the voice to the system.
 */
#include "External/FMOD/FMODChannel.h"

#include "External/FMOD/FMODChannelGroup.h"
#include "External/FMOD/FMODDSP.h"
#include "External/FMOD/FMODSound.h"
#include "External/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <xmmintrin.h>
#include <emmintrin.h>
#include <vector>

namespace FMOD
{
namespace
{
// Recursive, so a thread that already holds the mix lock can call the channel methods without
// blocking itself.
typedef std::lock_guard<std::recursive_mutex> MixLock;

// Bytes of a sound's samples fetched ahead of the mix.
const int kFetchAhead = 1024;

// Four samples of a sound as floats: float data as it is, 16-bit data widened.
inline __m128 LoadFour(const float* in) { return _mm_loadu_ps(in); }
// Pairing each word with itself puts it in the upper half of a 32-bit lane, and the arithmetic
// shift brings it down with its sign: 0xFFFE becomes 0xFFFEFFFE, then -2. Only 8 bytes are read,
// so the load stays within the four samples.
inline __m128 LoadFour(const int16_t* in)
{
    const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(words, words), 16));
}

// Adds run frames of a sound's samples (scaled to -1..1) into the block with the voice's gains:
// left and right on a stereo output, gain on any other. Mono and stereo sounds on a stereo
// output go four samples at a time, with the same products and sums as one at a time, and
// fetch the sound's samples ahead: a voice's block of samples is seldom still cached.
template<class Sample>
void AddRun(const Sample* __restrict in, float scale, float* __restrict out, unsigned int run, int soundChannels, int channels, float left,
            float right, float gain)
{
    // The start of the voice's next block, for the next mix (prefetches never fault).
    const char* next = reinterpret_cast<const char*>(in + size_t(run) * soundChannels);
    // One fetch per 64 bytes, so 16 of them cover kFetchAhead.
    for (int offset = 0; offset < kFetchAhead; offset += 64)
        _mm_prefetch(next + offset, _MM_HINT_T1);
    const __m128 scales = _mm_set1_ps(scale);
    unsigned int i = 0;
    if (soundChannels == 1 && channels == 2)
    {
        const __m128 lefts = _mm_set1_ps(left), rights = _mm_set1_ps(right);
        for (; i + 4 <= run; i += 4)
        {
            _mm_prefetch(reinterpret_cast<const char*>(in + i) + kFetchAhead, _MM_HINT_T0);
            const __m128 values = _mm_mul_ps(LoadFour(in + i), scales);
            const __m128 l = _mm_mul_ps(values, lefts), r = _mm_mul_ps(values, rights);
            float* to = out + 2 * size_t(i);
            // Unpacking interleaves the sides into l0 r0 l1 r1, and below l2 r2 l3 r3, which is
            // the order of the stereo block.
            _mm_storeu_ps(to, _mm_add_ps(_mm_loadu_ps(to), _mm_unpacklo_ps(l, r)));
            _mm_storeu_ps(to + 4, _mm_add_ps(_mm_loadu_ps(to + 4), _mm_unpackhi_ps(l, r)));
        }
        // The up to three frames left over after the groups of four.
        for (; i < run; ++i)
        {
            const float value = float(in[i]) * scale;
            out[2 * i] += value * left;
            out[2 * i + 1] += value * right;
        }
        return;
    }
    if (soundChannels == 2 && channels == 2)
    {
        const __m128 sides = _mm_setr_ps(left, right, left, right);
        // Two stereo frames fill one register, hence the step of 2 where the mono loop takes 4.
        for (; i + 2 <= run; i += 2)
        {
            _mm_prefetch(reinterpret_cast<const char*>(in + 2 * size_t(i)) + kFetchAhead, _MM_HINT_T0);
            float* to = out + 2 * size_t(i);
            _mm_storeu_ps(to, _mm_add_ps(_mm_loadu_ps(to), _mm_mul_ps(_mm_mul_ps(LoadFour(in + 2 * size_t(i)), scales), sides)));
        }
    }
    // Takes the odd last frame of a stereo run and every other channel layout. The modulo repeats
    // the sound's channels over the output's, so a mono sound reaches all of them.
    for (; i < run; ++i)
    {
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] += float(in[size_t(i) * soundChannels + c % soundChannels]) * scale * (channels == 2 ? (c == 0 ? left : right) : gain);
    }
}

// Joins a delay's two words, the high one first: {1, 0} is 4294967296 and {0, 5} is 5.
uint64_t Clock(const unsigned int words[2])
{
    return uint64_t(words[0]) << 32 | words[1];
}
}

// Expands to statements in the calling method, so the lock it declares is held until that method
// returns. The null check must come first, because the mutex lives in the system.
#define CHANNEL_LIVE_OR_FAIL()          \
    if (m_System == nullptr)            \
        return FMOD_ERR_INVALID_HANDLE; \
    MixLock lock(m_System->m_MixLock);  \
    if (!Live() || m_Ended)             \
        return FMOD_ERR_INVALID_HANDLE;

// The voice takes its rate and mode from the sound as starting values; later changes to the
// channel leave the sound's own as they are.
void Channel::Start(System& system, Sound& sound, ChannelGroup* group, int index)
{
    m_Sound = &sound;
    m_Unit = nullptr;
    Reset(system, group, index, sound.m_Frequency, sound.m_Mode);
    ++sound.m_Voices;
}

// With no sound to supply a rate, the voice runs at the system's sample rate, and it starts as a
// looping 3D voice.
void Channel::StartUnit(System& system, DSP& unit, ChannelGroup* group, int index)
{
    m_Sound = nullptr;
    m_Unit = &unit;
    ++unit.m_UnitVoices;
    Reset(system, group, index, float(system.m_SampleRate), FMOD_LOOP_NORMAL | FMOD_3D);
}

// Leaves the old group before entering the new one, so the voice is not listed in two groups. A
// null group only takes it out, and joining the current group again does nothing.
void Channel::JoinGroup(ChannelGroup* group)
{
    if (group == m_Group)
        return;
    if (m_Group != nullptr)
        m_Group->RemoveVoice(this);
    m_Group = group;
    if (group != nullptr)
        group->AddVoice(this);
}

void Channel::Reset(System& system, ChannelGroup* group, int index, float frequency, FMOD_MODE mode)
{
    m_System = &system;
    m_Index = index;
    // Goes through JoinGroup instead of a plain assignment, because m_Group may still name the
    // group of this object's previous voice.
    JoinGroup(group);
    m_Position = 0.0;
    m_Volume = 1.0f;
    m_Frequency = frequency;
    m_Pan = 0.0f;
    m_Priority = 128;
    m_Mode = mode;
    m_Paused = false;
    m_Mute = false;
    m_Ended = false;
    // A zero clock means no delay: MixVoice then starts at once and has no pause or end scheduled.
    for (auto& delay : m_Delay)
        delay[0] = delay[1] = 0;
    m_Callback = nullptr;
    m_UserData = nullptr;
    m_Reverb = {0, 0, 0, nullptr};
    m_Position3D = m_Velocity3D = {0, 0, 0};
    m_ConeOrientation = {0, 0, 1};
    m_ConeInside = m_ConeOutside = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 10000.0f;
    m_PanLevel = 1.0f;
    m_Spread = 0.0f;
    m_Attenuation3D = 1.0f;
    m_DirectionPan3D = 0.0f;
    m_Doppler3D = 1.0f;
    m_ReverbSend = 0.0f;
}

// The level after mute, volume and distance, without pan, pause or group settings. For a 3D voice
// of volume 0.8, pan level 0.5 and attenuation 0.2 it is 0.8 x (0.1 + 0.5) = 0.48.
float Channel::Audibility() const
{
    if (m_Mute)
        return 0.0f;
    if ((m_Mode & FMOD_3D) == 0)
        return m_Volume;
    const float level = std::min(1.0f, std::max(0.0f, m_PanLevel));
    return m_Volume * (level * m_Attenuation3D + (1.0f - level));
}

void Channel::Mix(float* block, unsigned int frames, int channels, uint64_t blockClock, float outputRate)
{
    if (m_Virtual)
    {
        // Over the real-voice limit: the voice moves on as if heard, into a block no one hears.
        std::vector<float>& unheard = m_System->m_ScratchVirtual;
        unheard.assign(size_t(frames) * channels, 0.0f);
        MixVoice(unheard.data(), frames, channels, blockClock, outputRate);
        return;
    }
    // The send buffer is asked for only when the voice can add to it. A null result means there is
    // nothing to feed, and the voice goes straight into the block.
    float* send = m_ReverbSend > 0.0f && Live() && !m_Ended ? m_System->ReverbSend(frames) : nullptr;
    if (send == nullptr)
    {
        MixVoice(block, frames, channels, blockClock, outputRate);
        return;
    }
    // Heard by a reverb: the voice alone first, then into the block and, scaled, the send.
    const size_t count = size_t(frames) * channels;
    std::vector<float>& voice = m_System->m_Scratch3D;
    // Must be cleared, since MixVoice adds to what the buffer holds.
    voice.assign(count, 0.0f);
    MixVoice(voice.data(), frames, channels, blockClock, outputRate);
    // The send takes the voice after its volume and pan, so turning the voice down also turns down
    // what the reverb hears.
    const float gain = m_ReverbSend;
    for (size_t i = 0; i < count; ++i)
    {
        block[i] += voice[i];
        send[i] += voice[i] * gain;
    }
}

// First narrows the block to the frames from first up to last, using the group pauses and the
// scheduled clocks, then works out the gains, then reads from the unit, the endless sound or the
// stored samples. It adds to the block and never clears it.
void Channel::MixVoice(float* block, unsigned int frames, int channels, uint64_t blockClock, float outputRate)
{
    if (!Live() || m_Ended)
        return;
    // A pause anywhere up the chain holds the voice. Returning before the clocks are looked at
    // leaves a scheduled pause or end untouched until the groups run again.
    for (const ChannelGroup* group = m_Group; group != nullptr; group = group->m_Parent)
    {
        if (group->m_Paused)
            return;
    }
    const uint64_t blockEnd = blockClock + frames;
    unsigned int first = 0, last = frames;
    // Clocks are absolute output frames. If the block starts at 1000 and has 512 frames, a start
    // at 1100 gives first = 100, and one at 1512 or later leaves the whole block silent.
    const uint64_t start = Clock(m_Delay[FMOD_DELAYTYPE_DSPCLOCK_START]);
    if (start >= blockEnd)
        return;
    if (start > blockClock)
        first = unsigned(start - blockClock);
    const uint64_t pauseAt = Clock(m_Delay[FMOD_DELAYTYPE_DSPCLOCK_PAUSE]);
    // The frames before the pause are still played: in a block starting at 1000, a pause at 1300
    // gives last = 300. A time already passed makes the range empty.
    if (pauseAt != 0 && pauseAt < blockEnd)
    {
        if (pauseAt > blockClock + first)
            last = unsigned(pauseAt - blockClock);
        else
            last = first;
        m_Paused = true;
        // Cleared so that it acts once; otherwise the voice would pause again in the next block
        // after being resumed.
        m_Delay[FMOD_DELAYTYPE_DSPCLOCK_PAUSE][0] = m_Delay[FMOD_DELAYTYPE_DSPCLOCK_PAUSE][1] = 0;
    }
    else if (m_Paused)
        return;
    bool ending = false;
    const uint64_t endAt = Clock(m_Delay[FMOD_DELAYTYPE_DSPCLOCK_END]);
    if (endAt != 0 && endAt < blockEnd)
    {
        // The earlier of pause and end wins. An end already behind gives 0, which may lie below
        // first; the loops that follow then run no frames.
        last = std::min<unsigned>(last, endAt > blockClock ? unsigned(endAt - blockClock) : 0);
        ending = true;
    }

    // Stereo pan by linear balance: the far side falls off, the near side keeps full level. A
    // 3D voice blends its 2D part (the pan) with its 3D part (attenuation and the listener-
    // relative pan) by its 3D level.
    const float volume = m_Mute ? 0.0f : m_Volume;
    float gain = volume;
    // At pan 0.5 left is 0.5 and right stays at 1; at pan -1 right is 0.
    float left = volume * std::min(1.0f, 1.0f - m_Pan);
    float right = volume * std::min(1.0f, 1.0f + m_Pan);
    float doppler = 1.0f;
    if ((m_Mode & FMOD_3D) != 0)
    {
        // Level 1 leaves only the 3D part and level 0 only the plain pan. In between they add: at
        // level 0.5 with attenuation 0.4, gain is volume x (0.2 + 0.5). Doppler is taken in full
        // whatever the level.
        const float level = std::min(1.0f, std::max(0.0f, m_PanLevel));
        const float spatial = level * m_Attenuation3D;
        gain = volume * (spatial + (1.0f - level));
        left = left * (1.0f - level) + volume * spatial * std::min(1.0f, 1.0f - m_DirectionPan3D);
        right = right * (1.0f - level) + volume * spatial * std::min(1.0f, 1.0f + m_DirectionPan3D);
        doppler = m_Doppler3D;
    }
    if (m_Unit != nullptr)
    {
        // A unit voice plays at the output rate: its block's frames from the first audible one.
        const float* in = m_Unit->Process(frames, channels, blockClock);
        // The unit is asked for the whole block, so its frames line up with the block's and the
        // same index serves both.
        for (unsigned int frame = first; frame < last; ++frame)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float side = channels == 2 ? (c == 0 ? left : right) : gain;
                block[size_t(frame) * channels + c] += in[size_t(frame) * channels + c] * side;
            }
        }
        if (ending)
            m_Ended = true;
        return;
    }
    // An endless sound is a ring still being filled, so the length and loop rules below don't
    // apply to it.
    if (m_Sound->Endless())
    {
        MixStream(block, first, last, channels, double(m_Frequency) * doppler / outputRate, left, right, gain);
        return;
    }
    const Sound& sound = *m_Sound;
    const unsigned int soundFrames = sound.m_Frames;
    // With no frames or data there is nothing to step through, so the voice ends at once.
    if (soundFrames == 0 || sound.m_Data.data == nullptr)
    {
        m_Ended = true;
        return;
    }
    const bool loop = (m_Mode & FMOD_LOOP_NORMAL) != 0;
    const double loopStart = sound.m_LoopStart;
    // m_LoopEnd names the last frame inside the loop; adding 1 gives the first one past it. A loop
    // from 0 to 99 thus has loopEnd 100 and a length of 100.
    const double loopEnd = double(sound.m_LoopEnd) + 1.0;
    // Sound frames per output frame: 44100 Hz on a 48000 Hz output gives 0.91875 when doppler is
    // 1.
    const double step = double(m_Frequency) * doppler / outputRate;
    const int soundChannels = sound.m_Channels;
    const bool floatData = sound.m_Format == FMOD_SOUND_FORMAT_PCMFLOAT;
    const bool pcm16Data = sound.m_Format == FMOD_SOUND_FORMAT_PCM16;
    const float* floats = static_cast<const float*>(sound.m_Data.data);
    double position = m_Position;
    unsigned int frame = first;
    while (frame < last)
    {
        const unsigned int index = unsigned(position);
        if (index >= soundFrames || (loop && position >= loopEnd))
        {
            if (!loop)
            {
                m_Ended = true;
                break;
            }
            // Carries the overshoot and its fraction into the next pass, so the loop keeps its
            // pitch. With a loop from 10 to 110, position 112.5 becomes 10 + fmod(102.5, 100) =
            // 12.5.
            position = loopStart + std::fmod(position - loopStart, loopEnd - loopStart);
            continue;
        }
        // A float or 16-bit sound at the output rate on a whole frame: a straight run up to the
        // sound's (or the loop's) end, without interpolation.
        if ((floatData || pcm16Data) && step == 1.0 && position == double(index))
        {
            const unsigned int limit = loop ? unsigned(loopEnd) : soundFrames;
            // Stops at whichever comes first, the end of the audible range or of the data. In the
            // second case the loop comes round again and the check above wraps or ends the voice.
            const unsigned int run = std::min(last - frame, limit - index);
            float* out = block + size_t(frame) * channels;
            const size_t at = size_t(index) * soundChannels;
            if (floatData)
                AddRun(floats + at, 1.0f, out, run, soundChannels, channels, left, right, gain);
            else
                AddRun(static_cast<const int16_t*>(sound.m_Data.data) + at, 1.0f / 32768.0f, out, run, soundChannels, channels, left, right, gain);
            frame += run;
            position += run;
            continue;
        }
        const float fraction = float(position - index);
        unsigned int next = index + 1;
        // Past the end there is no frame to blend towards. A loop blends into its first frame,
        // while a one-shot sound uses its last frame twice and so holds that value.
        if (next >= soundFrames || (loop && next >= unsigned(loopEnd)))
            next = loop ? unsigned(loopStart) : index;
        float* out = block + size_t(frame) * channels;
        for (int c = 0; c < channels; ++c)
        {
            const int from = c % soundChannels;
            float a, b;
            if (floatData)
            {
                a = floats[size_t(index) * soundChannels + from];
                b = floats[size_t(next) * soundChannels + from];
            }
            else
            {
                a = sound.Sample(index, from);
                b = sound.Sample(next, from);
            }
            // Linear interpolation: a position of 7.25 takes three quarters of frame 7 and one
            // quarter of frame 8.
            const float value = a + (b - a) * fraction;
            const float side = channels == 2 ? (c == 0 ? left : right) : gain;
            out[c] += value * side;
        }
        position += step;
        ++frame;
    }
    m_Position = position;
    // Set after the frames up to the end time were mixed, even if the sound itself has more to
    // play.
    if (ending)
        m_Ended = true;
}

// Here the position counts frames since the start and isn't wrapped, so it can be compared with
// m_Written. Only the reads are wrapped: in a ring of 1000 frames, position 2500 reads frame 500.
void Channel::MixStream(float* block, unsigned int first, unsigned int last, int channels, double step, float left, float right, float gain)
{
    Sound& sound = *m_Sound;
    const int soundChannels = sound.m_Channels;
    double position = m_Position;
    for (unsigned int frame = first; frame < last; ++frame)
    {
        const uint64_t index = uint64_t(position);
        const double fraction = position - double(index);
        // Starving: the voice holds its place until the ring has the frames it needs.
        if (index + (fraction > 0.0 ? 1 : 0) >= sound.m_Written)
            break;
        const unsigned int at = unsigned(index % sound.m_Frames);
        const unsigned int next = unsigned((index + 1) % sound.m_Frames);
        float* out = block + size_t(frame) * channels;
        for (int c = 0; c < channels; ++c)
        {
            const int from = c % soundChannels;
            const float a = sound.Sample(at, from);
            const float value = fraction > 0.0 ? a + (sound.Sample(next, from) - a) * float(fraction) : a;
            out[c] += value * (channels == 2 ? (c == 0 ? left : right) : gain);
        }
        position += step;
    }
    m_Position = position;
    // Records how far the voice has read, in the same unwrapped count as m_Written.
    sound.m_Played = uint64_t(position);
}

// Checks only Live, not m_Ended, so a voice that ran out but still holds its place can be stopped
// too.
FMOD_RESULT Channel::stop()
{
    if (m_System == nullptr || !Live())
        return FMOD_ERR_INVALID_HANDLE;
    m_System->EndVoice(*this);
    return FMOD_OK;
}

// The answer is set to false before the handle is checked, so a voice that is gone yields false
// together with the error. A paused voice still counts as playing.
FMOD_RESULT Channel::isPlaying(bool* playing)
{
    if (playing == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *playing = false;
    CHANNEL_LIVE_OR_FAIL();
    *playing = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    CHANNEL_LIVE_OR_FAIL();
    m_Paused = paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    CHANNEL_LIVE_OR_FAIL();
    if (paused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *paused = m_Paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    // The clamp below has no upper bound, so infinity has to be turned away here.
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_FLOAT;
    CHANNEL_LIVE_OR_FAIL();
    // Volumes above 1 are kept and amplify the voice.
    m_Volume = std::max(0.0f, volume);
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    CHANNEL_LIVE_OR_FAIL();
    if (volume == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *volume = m_Volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    if (!std::isfinite(frequency))
        return FMOD_ERR_INVALID_FLOAT;
    CHANNEL_LIVE_OR_FAIL();
    // Playing backwards is not supported: a rate of 0 or less holds the voice.
    m_Frequency = std::max(0.0f, frequency);
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    CHANNEL_LIVE_OR_FAIL();
    if (frequency == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *frequency = m_Frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    if (!std::isfinite(pan))
        return FMOD_ERR_INVALID_FLOAT;
    CHANNEL_LIVE_OR_FAIL();
    // Keeps 1 - pan and 1 + pan from going negative in the mix, which would flip a side's sign.
    m_Pan = std::min(1.0f, std::max(-1.0f, pan));
    return FMOD_OK;
}

FMOD_RESULT Channel::getPan(float* pan)
{
    CHANNEL_LIVE_OR_FAIL();
    if (pan == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *pan = m_Pan;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute)
{
    CHANNEL_LIVE_OR_FAIL();
    m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    CHANNEL_LIVE_OR_FAIL();
    if (mute == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mute = m_Mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    if (priority < 0 || priority > 256)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_Priority = priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    CHANNEL_LIVE_OR_FAIL();
    if (priority == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *priority = m_Priority;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    CHANNEL_LIVE_OR_FAIL();
    const FMOD_MODE loopBits = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    // Only the loop bits can change; others, such as FMOD_3D, stay as they were. A mode without a
    // loop bit leaves the voice unchanged and still succeeds.
    if ((mode & loopBits) != 0)
        m_Mode = (m_Mode & ~loopBits) | (mode & loopBits);
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    CHANNEL_LIVE_OR_FAIL();
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT unit)
{
    CHANNEL_LIVE_OR_FAIL();
    if (m_Unit != nullptr)
        return position == 0 ? FMOD_OK : FMOD_ERR_INVALID_PARAM;     // a unit voice has no length
    uint64_t frame = position;
    // 500 ms of a 44100 Hz sound is frame 22050. The product is taken in 64 bits, since 32 would
    // overflow after about 97 seconds at that rate.
    if (unit == FMOD_TIMEUNIT_MS)
        frame = uint64_t(position) * uint64_t(m_Sound->m_Frequency) / 1000;
    else if (unit == FMOD_TIMEUNIT_PCMBYTES)
        frame = position / std::max(1u, m_Sound->BytesPerFrame());
    // The last valid place is m_Frames - 1; a refused position leaves the voice where it was.
    if (frame >= m_Sound->m_Frames)
        return FMOD_ERR_INVALID_PARAM;
    m_Position = double(frame);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit)
{
    CHANNEL_LIVE_OR_FAIL();
    if (position == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Rounds down to a whole frame, so a value read here and set again can drop the fraction. A
    // unit voice reports 0 in any unit.
    const uint64_t frame = m_Unit != nullptr ? 0 : uint64_t(m_Position);
    if (m_Unit != nullptr)
        *position = 0;
    else if (unit == FMOD_TIMEUNIT_MS)
        *position = unsigned(frame * 1000 / uint64_t(std::max(1.0f, m_Sound->m_Frequency)));
    else if (unit == FMOD_TIMEUNIT_PCMBYTES)
        *position = unsigned(frame * m_Sound->BytesPerFrame());
    else
        *position = unsigned(frame);
    return FMOD_OK;
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low)
{
    // The type is used as an index into m_Delay, so it must be checked before the array is
    // touched.
    if (type < FMOD_DELAYTYPE_END_MS || type >= FMOD_DELAYTYPE_MAX)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_Delay[type][0] = high;
    m_Delay[type][1] = low;
    return FMOD_OK;
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low)
{
    if (type < FMOD_DELAYTYPE_END_MS || type >= FMOD_DELAYTYPE_MAX || high == nullptr || low == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    *high = m_Delay[type][0];
    *low = m_Delay[type][1];
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group)
{
    CHANNEL_LIVE_OR_FAIL();
    // A voice can't be left without a group this way: null moves it to the master group.
    JoinGroup(group != nullptr ? group : m_System->m_Master);
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group)
{
    CHANNEL_LIVE_OR_FAIL();
    if (group == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *group = m_Group;
    return FMOD_OK;
}

FMOD_RESULT Channel::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    CHANNEL_LIVE_OR_FAIL();
    m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userData)
{
    // Also inside the end callback, when the voice is already gone.
    if (m_System == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    m_UserData = userData;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userData)
{
    if (userData == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    // Readable inside the end callback, when the voice is already gone.
    *userData = m_UserData;
    return m_System != nullptr ? FMOD_OK : FMOD_ERR_INVALID_HANDLE;
}

// The result is nulled before the check, so it is null on a dead handle. A unit voice also gives
// null, but with FMOD_OK.
FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    CHANNEL_LIVE_OR_FAIL();
    *sound = m_Sound;
    return FMOD_OK;
}

FMOD_RESULT Channel::getIndex(int* index)
{
    CHANNEL_LIVE_OR_FAIL();
    if (index == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *index = m_Index;
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_Reverb = *properties;
    // The gain is worked out once here and kept, so Mix only has to read it for each block.
    m_ReverbSend = m_System->ReverbSendGain(m_Reverb.Room);
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    *properties = m_Reverb;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    CHANNEL_LIVE_OR_FAIL();
    if ((m_Mode & FMOD_3D) == 0)
        return FMOD_ERR_NEEDS3D;
    // Either pointer may be null to leave that vector as it was, so position and velocity can be
    // set apart.
    if (position != nullptr)
        m_Position3D = *position;
    if (velocity != nullptr)
        m_Velocity3D = *velocity;
    Update3D();
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity)
{
    CHANNEL_LIVE_OR_FAIL();
    if (position != nullptr)
        *position = m_Position3D;
    if (velocity != nullptr)
        *velocity = m_Velocity3D;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_ConeOrientation = *orientation;
    Update3D();
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DConeOrientation(FMOD_VECTOR* orientation)
{
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    *orientation = m_ConeOrientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    // Written as negated comparisons so that NaN, which fails each comparison, is refused as well.
    if (!(insideAngle >= 0.0f) || !(outsideAngle >= insideAngle) || !(outsideAngle <= 360.0f) || !(outsideVolume >= 0.0f) ||
        !(outsideVolume <= 1.0f))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_ConeInside = insideAngle;
    m_ConeOutside = outsideAngle;
    m_ConeOutsideVolume = outsideVolume;
    Update3D();
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    if (!(level >= 0.0f && level <= 5.0f))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_DopplerLevel = level;
    Update3D();
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    // Equal distances are allowed, and so is an infinite maximum; NaN is refused by the negated
    // form.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    Update3D();
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    CHANNEL_LIVE_OR_FAIL();
    // Either pointer may be null when only the other distance is wanted.
    if (minDistance != nullptr)
        *minDistance = m_MinDistance;
    if (maxDistance != nullptr)
        *maxDistance = m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    // Kept as given; the mix uses it clamped to 0..1.
    if (!std::isfinite(level))
        return FMOD_ERR_INVALID_FLOAT;
    CHANNEL_LIVE_OR_FAIL();
    // MixVoice and Audibility read the level directly, so it takes effect without a call to
    // Update3D.
    m_PanLevel = level;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DPanLevel(float* level)
{
    CHANNEL_LIVE_OR_FAIL();
    if (level == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *level = m_PanLevel;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    // Both ends of the range are allowed, and NaN fails the test.
    if (!(angle >= 0.0f && angle <= 360.0f))
        return FMOD_ERR_INVALID_PARAM;
    CHANNEL_LIVE_OR_FAIL();
    m_Spread = angle;
    Update3D();
    return FMOD_OK;
}
}
