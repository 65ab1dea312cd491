/*
 * Keeps the settings of six sound effects in range and hands them to FMOD units by parameter
 * number. The constructor and Reset give defaults, CheckConsistency clamps, and Update sends the
 * fields through SetParameter with FMOD's own parameter order for that unit type. No Update here
 * clamps, so the ranges hold only once CheckConsistency has run. The low-pass differs in that its
 * cutoff is a curve over normalized distance: Update sends only the resonance, and the cutoff
 * takes its own path. The reverb differs in that a preset row can overwrite its fields just before
 * they are sent.
 */
#include "Runtime/Audio/AudioFilters.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Math/CurveUtility.h"

#include <algorithm>
#include <cstring>

namespace
{

// A low-pass level v is a cutoff of 22000 - 21990 v Hz.
const float kHighestCutoff = 22000.0f;
// 22000 - 21990 = 10, so level 0 is 22000 Hz and level 1 is 10 Hz, the two ends of FMOD's cutoff
// range.
const float kCutoffSpan = 21990.0f;
// The level of an empty curve's key: 0.77272725 (bits 0x3f45d174), a cutoff of about 5007 Hz.
float DefaultLowPassLevel()
{
    // The bit pattern fixes the float exactly, and memcpy is the defined way to reinterpret it; a
    // pointer cast would break the aliasing rules.
    const uint32_t bits = 0x3f45d174u;
    float level;
    std::memcpy(&level, &bits, sizeof(level));
    return level;
}
}

// --- Low-pass ---

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_LOWPASS), m_LowpassResonanceQ(1.0f), m_NeedToNormalizeCurve(false)
{
}

// Empties the curve and relies on CheckConsistency to put the default key back, so the call at the
// end must stay after the resize.
void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_NeedToNormalizeCurve = false;
    m_LowpassResonanceQ = 1.0f;
    m_LowpassLevelCustomCurve.ResizeUninitialized(0);
    // The keys changed beneath the curve, so what it cached from the old ones is dropped before
    // anything evaluates it.
    m_LowpassLevelCustomCurve.InvalidateCache();
    CheckConsistency();
}

// Guarantees the one key that the cutoff getters read. Levels outside 0..1 in an existing curve
// are left as they are, since the getters limit them.
void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(KeyframeTpl<float>(0.0f, DefaultLowPassLevel()));
}

// Converts a curve that Transfer marked as old: with a maximum distance of 500, a key at 250 moves
// to 0.5. Without a game object the mark stays, so a later call can still convert.
void AudioLowPassFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_NeedToNormalizeCurve || GetGameObjectPtr() == nullptr)
        return;
    // Older data kept the curve over distance in world units.
    if (const AudioSource* source = GetGameObject().QueryComponent<AudioSource>(); source != nullptr && source->GetMaxDistance() > 0.0f)
        ScaleTime(m_LowpassLevelCustomCurve, 1.0f / source->GetMaxDistance());
    // Cleared so that another awake does not scale twice, which would move that 0.5 on to 0.001.
    m_NeedToNormalizeCurve = false;
}

void AudioLowPassFilter::Update()
{
    // Index 1 is the resonance. Sending index 0 here as well would overwrite the cutoff worked out
    // from the distance.
    SetParameter(1, m_LowpassResonanceQ);
}

// Goes straight to the unit and leaves the curve alone, so GetCutoffFrequency does not report this
// value.
void AudioLowPassFilter::SetDSPCutoffFrequency(float frequency)
{
    SetParameter(0, frequency);
}

// Replaces the whole curve by one key, which ends any dependence on distance. 5000 Hz is stored as
// 17000 / 21990 = 0.773; above 22000 Hz the level is held at 0, below 10 Hz at 1.
void AudioLowPassFilter::SetCutoffFrequency(float frequency)
{
    const float level = std::clamp((kHighestCutoff - frequency) / kCutoffSpan, 0.0f, 1.0f);
    const KeyframeTpl<float> key(0.0f, level);
    m_LowpassLevelCustomCurve.Assign(&key, &key + 1);
    m_LowpassLevelCustomCurve.InvalidateCache();
}

// Reads the first key only, as the inverse of SetCutoffFrequency: level 0.5 gives 22000 - 10995 =
// 11005 Hz. With several keys this is the cutoff at the first key, not at the current distance.
float AudioLowPassFilter::GetCutoffFrequency() const
{
    const float level = m_LowpassLevelCustomCurve.GetKeyCount() > 0 ? m_LowpassLevelCustomCurve.GetKey(0).value : 0.0f;
    if (level < 0.0f)
        return kHighestCutoff;
    if (level > 1.0f)
        return 10.0f;
    return kHighestCutoff - level * kCutoffSpan;
}

// Distance 25 of 100 evaluates the curve at 0.25; a level of 0.2 there gives 22000 - 4398 = 17602
// Hz.
float AudioLowPassFilter::CutoffAtDistance(float distance, float maxDistance) const
{
    const AnimationCurve& curve = m_LowpassLevelCustomCurve;
    float level = 0.0f;
    // One key means a constant level, and a maximum distance of 0 or less must not reach the
    // division below.
    if (curve.GetKeyCount() == 1 || maxDistance <= 0.0f)
        level = curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    else if (curve.GetKeyCount() > 1)
        level = curve.Evaluate(distance / maxDistance);
    // A smooth curve can overshoot between its keys, so the limit is applied after evaluation.
    return kHighestCutoff - std::clamp(level, 0.0f, 1.0f) * kCutoffSpan;
}

void AudioLowPassFilter::SetCustomCutoffCurve(const AnimationCurve& curve)
{
    // The comparison is with the stored, already scaled curve, so handing back what
    // GetCustomCutoffCurve returned changes nothing.
    if (!(curve != m_LowpassLevelCustomCurve))
        return;
    m_LowpassLevelCustomCurve = curve;
    // A last key at time 0 or before cannot span 0..1: the times stay as given.
    const float last = curve.GetKeyCount() > 0 ? curve.GetKey(curve.GetKeyCount() - 1).time : 0.0f;
    // Keys at 0, 50 and 200 become 0, 0.25 and 1.
    if (last > 0.0f)
        ScaleTime(m_LowpassLevelCustomCurve, 1.0f / last);
}

// --- High-pass ---

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_HIGHPASS), m_CutoffFrequency(5000.0f), m_HighpassResonanceQ(1.0f)
{
}

// The same defaults stand in the constructor; change both together, or a new component and a reset
// one would differ.
void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::Update()
{
    // Unlike the low-pass, the cutoff is a plain field, so both parameters go out here.
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

// --- Echo ---

AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_ECHO), m_Delay(500), m_DecayRatio(0.5f), m_DryMix(1.0f), m_WetMix(1.0f)
{
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A delay of 0 becomes 10 and 9000 becomes 5000. The explicit type is needed because the
    // literals are int and the field is unsigned.
    m_Delay = std::min<uint32_t>(std::max<uint32_t>(m_Delay, 10), 5000);
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    // Parameter 2 (the unit's channel limit) stays the unit's own.
    SetParameter(0, float(m_Delay));
    SetParameter(1, m_DecayRatio);
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

// --- Chorus ---

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_CHORUS), m_DryMix(0.5f), m_WetMix1(0.5f), m_WetMix2(0.5f), m_WetMix3(0.5f),
      m_Delay(40.0f), m_Rate(0.8f), m_Depth(0.03f)
{
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix1 = std::clamp(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = std::clamp(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = std::clamp(m_WetMix3, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
    m_Depth = std::clamp(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Update()
{
    // Parameter 7 (the unit's feedback) stays the unit's own.
    const float values[] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    // The place in the array is the parameter number: delay goes to 4, rate to 5, depth to 6.
    for (int i = 0; i < 7; ++i)
        SetParameter(i, values[i]);
}

// --- Distortion ---

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_DISTORTION), m_DistortionLevel(0.5f)
{
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    SetParameter(0, m_DistortionLevel);
}

// --- Reverb ---

AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_SFXREVERB)
{
    SetDefaults();
}

// Shared by the constructor and Reset. Levels are in hundredths of a decibel, so -10000 is -100
// dB.
void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = m_Room = m_RoomHF = m_RoomLF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_LFReference = 250.0f;
    // Names no row of the preset table, so Update sends the values above as they are.
    m_ReverbPreset = kReverbPresetCount;
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = std::clamp(m_DryLevel, -10000.0f, 0.0f);
    m_Room = std::clamp(m_Room, -10000.0f, 0.0f);
    m_RoomHF = std::clamp(m_RoomHF, -10000.0f, 0.0f);
    m_RoomRolloff = std::clamp(m_RoomRolloff, 0.0f, 10.0f);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    // Reflections may rise to +10 dB and the late reverb to +20 dB, while the room levels end at
    // 0.
    m_ReflectionsLevel = std::clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = std::clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
    m_HFReference = std::clamp(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = std::clamp(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::Update()
{
    // A negative preset is outside the table and treated as a user preset, as 27 and above.
    if (const ReverbPresetRow* row = ::GetReverbPreset(m_ReverbPreset))
    {
        // The row is written into the fields themselves, so edits to these twelve are lost at the
        // next Update while a table preset is chosen. Dry level, rolloff and reflections delay are
        // not in the row and keep their values.
        m_Room = float(row->Room);
        m_RoomHF = float(row->RoomHF);
        m_RoomLF = float(row->RoomLF);
        m_DecayTime = row->DecayTime;
        m_DecayHFRatio = row->DecayHFRatio;
        m_ReflectionsLevel = float(row->Reflections);
        m_ReverbLevel = float(row->Reverb);
        m_ReverbDelay = row->ReverbDelay;
        m_HFReference = row->HFReference;
        m_LFReference = row->LFReference;
        m_Diffusion = row->Diffusion;
        m_Density = row->Density;
    }
    const float values[] = {m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReflectionsDelay,
                            m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference};
    // The array index is the parameter number here too, which is why the low-frequency pair stands
    // at 12 and 13, away from the other room values.
    for (int i = 0; i < 14; ++i)
        SetParameter(i, values[i]);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
