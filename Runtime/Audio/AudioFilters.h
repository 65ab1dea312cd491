/*
 * Declares the filters and holds the templates that carry their settings to and from stored data.
 * Five of them expose public fields: a caller writes a field and then calls Update for the unit to
 * take it. The low-pass keeps its state private, because its cutoff is a curve whose times must be
 * normalized. Its loading takes two steps, as Transfer marks old data and AwakeFromLoad converts
 * it. SetLowpassResonanceQ and SetReverbPreset call Update themselves.
 */
#pragma once

// The six built-in filter components. Each keeps its settings as stored, clamps them in
// CheckConsistency and sets them into its kit unit's numbered parameters in Update.

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

// A low-pass whose cutoff can follow the distance between source and listener. The curve gives a
// level, where 0 is fully open and 1 nearly closed.
class AudioLowPassFilter : public AudioFilter
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter, 169, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    // Finishes what Transfer marked. The conversion needs the source on the same game object, so
    // it cannot be done while this component's own data is being read.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Update() override;                     // the resonance; the cutoff comes from the source's distance

    void  SetDSPCutoffFrequency(float frequency);
    // Through the curve's single key: level v = (22000 - f) / 21990 in 0..1.
    void  SetCutoffFrequency(float frequency);
    float GetCutoffFrequency() const;
    // The cutoff at a distance from the listener, for a source of that maximum distance.
    float CutoffAtDistance(float distance, float maxDistance) const;
    float GetLowpassResonanceQ() const          { return m_LowpassResonanceQ; }
    // Reaches the unit at once but is not limited here; the range 1..10 comes from
    // CheckConsistency.
    void  SetLowpassResonanceQ(float q)         { m_LowpassResonanceQ = q; Update(); }
    // A reference to the member, so it shows the next change too; copy it to keep the present
    // curve.
    const AnimationCurve& GetCustomCutoffCurve() const { return m_LowpassLevelCustomCurve; }
    // Copied when it differs, then its times scaled to end at 1 (a last time of 0 or less keeps them).
    void  SetCustomCutoffCurve(const AnimationCurve& curve);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AudioLowPassFilter() override {}

private:
    // Time is the distance as a fraction of the source's maximum, value is the level. It can be
    // empty between a set or load and the next CheckConsistency, and the getters allow for that.
    AnimationCurve m_LowpassLevelCustomCurve;
    float m_LowpassResonanceQ;
    // Lives from Transfer to AwakeFromLoad and is not itself stored.
    bool m_NeedToNormalizeCurve;
};

// A high-pass with one fixed cutoff, whatever the distance.
class AudioHighPassFilter : public AudioFilter
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter, 165, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    // In Hz; what lies below it is weakened.
    float m_CutoffFrequency;
    float m_HighpassResonanceQ;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AudioHighPassFilter() override {}
};

// Repeats the sound after a fixed delay and mixes the repeats with the dry signal.
class AudioEchoFilter : public AudioFilter
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter, 168, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioEchoFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    // Whole milliseconds, 10 to 5000 after CheckConsistency.
    uint32_t m_Delay;
    // At 0.5 each repeat has half the level of the one before; at 1 the repeats do not fade.
    float m_DecayRatio;
    float m_DryMix;
    float m_WetMix;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AudioEchoFilter() override {}
};

// Mixes the dry signal with three delayed copies, each with its own level, whose delay swings at
// m_Rate by m_Depth.
class AudioChorusFilter : public AudioFilter
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter, 166, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioChorusFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DryMix;
    float m_WetMix1;
    float m_WetMix2;
    float m_WetMix3;
    // Milliseconds, 0.1 to 100 after CheckConsistency.
    float m_Delay;
    // Speed of the swing in Hz; 0 is allowed.
    float m_Rate;
    float m_Depth;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AudioChorusFilter() override {}
};

class AudioDistortionFilter : public AudioFilter
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter, 170, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DistortionLevel;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AudioDistortionFilter() override {}
};

// Has two ways of working: with a preset from the table the row rules the fields at each Update,
// otherwise the fields count as they stand.
class AudioReverbFilter : public AudioFilter
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter, 164, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioReverbFilter(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    // A preset 0..26 first takes its row's values; then the 14 unit parameters.
    void Update() override;
    int  GetReverbPreset() const                { return m_ReverbPreset; }
    // A table preset overwrites the fields at once. Going back to a user preset does not restore
    // them: they keep the last row's values as a starting point.
    void SetReverbPreset(int preset)            { m_ReverbPreset = preset; Update(); }

    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff;
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReflectionsDelay;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    int32_t m_ReverbPreset;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~AudioReverbFilter() override {}

private:
    void SetDefaults();
};

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version is declared before it is asked about below. Version 3 marks curves whose times
    // run over normalized distance.
    transfer.SetVersion(3);
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    // Only marks the curve, since the distance to divide by belongs to another component.
    if (transfer.IsVersionSmallerOrEqual(2))
        m_NeedToNormalizeCurve = true;
}

// In this and the other templates the order of the lines is the stored order, so existing binary
// data depends on it.
template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    // Wet is stored before dry, the reverse of the member order; swapping the two lines would
    // exchange the values of data already written in binary form.
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    // Stored near the end although the member stands beside the reflections level; the stored
    // order is the one to keep.
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
