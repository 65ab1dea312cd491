#pragma once

// A behaviour that fades, disables or makes click-through the whole subtree of its game object:
// its alpha multiplies into every canvas renderer below it (and into nested canvases) unless a
// group lower down ignores its parents. Interactable and raycast blocking are only kept for
// scripts.

#include "Runtime/BaseClasses/Behaviour.h"

class Transform;

class CanvasGroup : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(CanvasGroup, Tolva::Behaviour, 225, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    CanvasGroup(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode) {}

    float GetAlpha() const                      { return m_Alpha; }
    void  SetAlpha(float alpha);                // clamped to 0..1; nothing when equal to the stored one
    bool  GetInteractable() const               { return m_Interactable != 0; }
    void  SetInteractable(bool interactable);
    bool  GetBlocksRaycasts() const             { return m_BlocksRaycasts != 0; }
    void  SetBlocksRaycasts(bool blocks);
    bool  GetIgnoreParentGroups() const         { return m_IgnoreParentGroups != 0; }
    void  SetIgnoreParentGroups(bool ignore);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;           // clamps the stored alpha
    void AddToManager() override;               // each tells the renderers below
    void RemoveFromManager() override;

    // The parent and children change handlers.
    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Alpha, "m_Alpha");
        transfer.Transfer(m_Interactable, "m_Interactable");
        transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
        transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
        transfer.Align();
    }

protected:
    ~CanvasGroup() override {}

private:
    // Broadcasts kCanvasGroupChanged below the group while its game object is active.
    void AnnounceChange();
    static void OnHierarchyChanged(void* receiver, int messageID, MessageData& data);

    float m_Alpha = 1;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups' alphas from `from` up to (not including) `stop`; a null stop
// walks to the top. A group that ignores its parents ends the walk with the product so far, the
// factor dropped; otherwise the product is multiplied by factor.
float GetGroupAlpha(Transform* from, Transform* stop, float factor);
