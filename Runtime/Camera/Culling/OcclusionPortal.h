#pragma once

// A door in the scene's baked occlusion data: while closed, the occlusion culling treats it as
// blocking what lies behind it. The scene settings give each portal its gate index when they set
// up the gates (reading its state then); afterwards the portal pushes every change of its state.
// A portal on an inactive game object, or one whose component is deactivated, counts as open.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"

class OcclusionPortal : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(OcclusionPortal, Tolva::Component, 41, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    OcclusionPortal(MemLabelId label, ObjectCreationMode mode);

    bool GetOpen() const                                { return m_Open; }      // the stored flag
    bool GetIsOpen() const;                             // the flag while the game object is active; open otherwise
    void SetIsOpen(bool open);                          // stores the flag and pushes the state once indexed
    const Vector3f& GetCenter() const                   { return m_Center; }
    const Vector3f& GetSize() const                     { return m_Size; }

    int  GetPortalIndex() const                         { return m_PortalIndex; }
    void SetPortalIndex(int index)                      { m_PortalIndex = index; }   // by the scene settings' gate set-up

    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // pushes the state once indexed
    void Deactivate(Tolva::DeactivateOperation operation) override; // pushes open once indexed

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~OcclusionPortal() override {}

private:
    void PushState(bool open) const;

    bool m_Open;
    Vector3f m_Center;
    Vector3f m_Size;
    int m_PortalIndex;                                  // the gate in the baked data; -1 until set up
};
