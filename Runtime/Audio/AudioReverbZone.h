#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Containers/ListNode.h"

namespace FMOD
{
class Reverb3D;
}
struct FMOD_REVERB_PROPERTIES;

// One of the kit's 3D reverbs in the scene (class 167): a sphere around the game object, full
// inside the minimum distance and fading out to the maximum, with the properties of a preset or,
// for a user preset (27 and above), its own values. Main thread only.
class AudioReverbZone : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioReverbZone, Tolva::Behaviour, 167, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioReverbZone(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;                     // the kit reverb follows the transform
    void AddToManager() override;
    void RemoveFromManager() override;

    void CreateReverb();                        // also when audio restarts
    void ReleaseReverb();                       // when audio closes
    // The record the kit gets: the preset's row, or the zone's own values for a user preset.
    void GetReverbProperties(FMOD_REVERB_PROPERTIES& properties) const;
    FMOD::Reverb3D* GetKitReverb() const        { return m_KitReverb; }

    float GetMinDistance() const                { return m_MinDistance; }
    void  SetMinDistance(float distance);
    float GetMaxDistance() const                { return m_MaxDistance; }
    void  SetMaxDistance(float distance);
    int   GetReverbPreset() const               { return m_ReverbPreset; }
    // Takes the preset's values into the fields; the kit hears them at the next ApplyToKit.
    void  SetReverbPreset(int preset);
    // Any other property: stored, clamped with the rest, and sent to the kit.
    template<class T> void SetProperty(T AudioReverbZone::*field, T value)
    {
        this->*field = value;
        CheckConsistency();
        ApplyToKit();
    }

    int32_t m_Room, m_RoomHF, m_RoomLF, m_Reflections, m_Reverb;
    float m_DecayTime, m_DecayHFRatio, m_ReflectionsDelay, m_ReverbDelay, m_HFReference, m_LFReference;
    float m_RoomRolloffFactor, m_Diffusion, m_Density;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    ListNode<AudioReverbZone> m_Node;           // in the audio manager's reverb zones

protected:
    ~AudioReverbZone() override {}

private:
    void SetDefaults();
    void TakePresetValues();
    void ApplyToKit();

    float m_MinDistance;
    float m_MaxDistance;
    int32_t m_ReverbPreset;
    FMOD::Reverb3D* m_KitReverb;
};

template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
