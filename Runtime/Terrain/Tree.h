#pragma once

// The component a tree placed as a game object carries beside its renderer (class 193). Each
// time the renderer is about to be drawn it puts the tree's wind into the renderer's property
// block: with a wind asset and a material that asks for wind ("_WindQuality" not 0), the
// SpeedTree wind values of the wind manager; otherwise the plain wind-zone force as "_Wind", in
// the tree's own space. The renderers of one LOD group that share the asset share one wind: the
// group's first mesh renderer's tree owns it, the others copy its values. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"

class Renderer;
class SpeedTreeWindAsset;
struct MessageData;

class Tree : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Tree, Tolva::Component, 193, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Tree(MemLabelId label, ObjectCreationMode mode);

    PPtr<SpeedTreeWindAsset> GetSpeedTreeWindAsset() const      { return m_SpeedTreeWindAsset; }
    void SetSpeedTreeWindAsset(PPtr<SpeedTreeWindAsset> asset)  { m_SpeedTreeWindAsset = asset; }
    bool HasSpeedTreeWind() const;              // the asset resolves

    // Updates the wind values of the game object's renderer (the will-render message).
    void OnWillRenderObject();
    // The SpeedTree wind for the renderer; true when the wind is on.
    bool UpdateSpeedTreeWind(SpeedTreeWindAsset& asset);
    // Clears the mesh renderer's block and batching flag and gives the local wind back.
    void WillDestroyComponent() override;
    uint32_t CalculateSupportedMessages() override  { return 16; }   // the will-render message

    float GetLastWindUpdateTime() const         { return m_LastWindUpdateTime; }
    const SpeedTreeWindInstance& GetWindInstance() const { return m_WindInstance; }

    static void InitializeClass();              // the will-render message's handler

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_SpeedTreeWindAsset, "m_SpeedTreeWindAsset");
    }

protected:
    ~Tree() override;

private:
    static void OnWillRenderObjectMessage(void* receiver, int messageID, MessageData& data);
    Renderer* GetRenderer() const;

    PPtr<SpeedTreeWindAsset> m_SpeedTreeWindAsset;
    float m_LastWindUpdateTime;                 // -1: never, the next update runs
    SpeedTreeLocalWind* m_LocalWind;
    SpeedTreeWindInstance m_WindInstance;
};
