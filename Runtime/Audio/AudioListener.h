#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// The ears of the scene (class 81): feeds the kit's listener 0 with its transform's position,
// velocity and orientation, and hangs the units of the filters on its game object into the
// effect groups every voice passes. With several enabled listeners the one registered last is
// the one the kit and the sources follow. Main thread only.
class AudioListener : public AudioBehaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioListener(MemLabelId label, ObjectCreationMode mode);

    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;                     // in "every frame" velocity mode
    void FixedUpdate() override;                // in "fixed step" velocity mode

    void ApplyFilters();                        // the filters' units into the "FX_IgnoreVol" group
    void ReleaseFilterDSPs();                   // every AudioFilter on the game object drops its unit

    const Vector3f& GetLastPosition() const     { return m_LastPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    int  GetVelocityUpdateMode() const          { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode)        { m_VelocityUpdateMode = mode; }

    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

    ListNode<AudioListener> m_Node;             // in the audio manager's listeners

protected:
    ~AudioListener() override {}

private:
    void DoUpdate();
    void ResolveVelocityUpdateMode();

    Vector3f m_LastPosition;
    int m_VelocityUpdateMode;                   // 0 automatic, 1 fixed step, 2 every frame
    Matrix4x4f m_WorldToLocal;
};
