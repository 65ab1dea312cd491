#pragma once

// The component that groups renderers into up to eight levels of detail. While its game object is
// active it holds a record of the LOD group manager (which selects per camera the levels drawn)
// and claims the renderers its levels list: each claimed renderer's scene entry carries the
// group's record index and the bits of the levels that list it. A disabled group keeps index 0,
// whose active mask is always empty, so its renderers are never drawn. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class IRendererScene;
class Renderer;

enum LODFadeMode
{
    kLODFadeModeNone = 0,
    kLODFadeModeCrossFade = 1,
    kLODFadeModeTree = 2,
};

struct LODRenderer
{
    PPtr<Renderer> renderer;

    static const char* GetTypeString()          { return "LODRenderer"; }
    static bool MightContainPPtr()              { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { transfer.Transfer(renderer, "renderer"); }
};

struct LOD
{
    float screenRelativeHeight = 0.0f;          // 0 .. 1: the level holds while the group is taller
    float fadeTransitionWidth = 0.0f;           // 0 .. 1: fraction of the band that cross-fades
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString()          { return "LOD"; }
    static bool MightContainPPtr()              { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class LODGroup : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(LODGroup, Tolva::Component, 205, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    LODGroup(MemLabelId label, ObjectCreationMode mode);

    const LOD& GetLOD(int index) const          { return m_LODs[size_t(index)]; }
    int   GetLODCount() const                   { return static_cast<int>(m_LODs.size()); }
    void  SetLODs(const std::vector<LOD>& lods);            // at most 8 kept; re-registers
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void  SetLocalReferencePoint(const Vector3f& point);    // re-registers
    float GetSize() const                       { return m_Size; }
    void  SetSize(float size);                              // re-registers
    int   GetFadeMode() const                   { return m_FadeMode; }
    void  SetFadeMode(int mode);                            // a change updates the record
    bool  GetAnimateCrossFading() const         { return m_AnimateCrossFading; }
    void  SetAnimateCrossFading(bool animate);              // a change updates the record
    bool  GetEnabled() const                    { return m_Enabled; }
    void  SetEnabled(bool enabled);                         // drops and, when active, renews the registration
    Vector3f GetWorldReferencePoint() const;
    float GetWorldSpaceSize() const;                        // largest |lossy scale| component x size
    // Forces a level (negative: automatic selection); outside the levels or unregistered it warns.
    void  ForceLOD(int index);
    // Fits reference point and size to the renderers' boxes (origin and 1 without any).
    void  RecalculateBounds();
    int   GetLODGroupIndex() const              { return m_LODGroupIndex; }   // -1 unregistered, 0 disabled
    // the record index and the bits of the levels that list the renderer
    void  GetRendererLODInfo(const Renderer& renderer, int& groupIndex, uint32_t& mask) const;
    int   GetCachedRendererCount() const        { return static_cast<int>(m_CachedRenderers.size()); }
    // the claimed renderer at index, in claiming order; null when it is gone
    Renderer* GetCachedRenderer(int index) const;
    // what the group's manager record is built from: its levels, fade settings and whether it ends in a billboard
    LODGroupDescription Describe() const;
    // the record moved: stores the index and writes it into the claimed renderers' entries
    void  SetLODGroupIndex(int index);

    // The group that claimed the renderer, null for none.
    static LODGroup* GetClaimingGroup(const Renderer& renderer);
    // Writes every registered group's fields into its claimed renderers' scene entries (a
    // renderer refreshing its entry writes none); culling calls it before reading the entries.
    static void ApplyToRendererScene(IRendererScene& scene);

    void Reset() override;                      // origin, size 1, no levels
    void SmartReset() override;                 // three levels: 0.6, 0.3, 0.1
    void CheckConsistency() override;           // at most 8 levels
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Tolva::DeactivateOperation operation) override;
    uint32_t CalculateSupportedMessages() override;

    static void InitializeClass();              // the transform-changed message

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~LODGroup() override;

private:
    struct CachedRenderer
    {
        int instanceID;                         // claimed renderer (resolved at use: it may be gone)
        uint32_t mask;                          // bits of the levels that list it
    };

    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    void Register();
    void Unregister();
    void Reregister();
    void ClaimRenderers();
    void WriteRendererEntry(const CachedRenderer& cached, bool release) const;

    Vector3f m_LocalReferencePoint;
    float m_Size;
    int m_FadeMode;
    bool m_AnimateCrossFading;
    std::vector<LOD> m_LODs;
    int m_LODGroupIndex;
    bool m_Enabled;
    dynamic_array<CachedRenderer> m_CachedRenderers;
};

// Version 1's level: the fade mode was per level.
struct LODStruct50
{
    float screenRelativeHeight = 0.0f;
    int fadeMode = 0;
    float fadeTransitionWidth = 0.0f;
    std::vector<LODRenderer> renderers;

    static const char* GetTypeString()          { return "LODStruct50"; }
    static bool MightContainPPtr()              { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(fadeMode, "fadeMode");
        transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
        transfer.Transfer(renderers, "renderers");
    }
};

template<class TransferFunction>
void LOD::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
    transfer.Transfer(renderers, "renderers");
}

template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(1))
    {
        std::vector<LODStruct50> old;
        transfer.Transfer(old, "m_LODs");
        if (!old.empty())
        {
            m_LODs.clear();
            for (LODStruct50& level : old)
            {
                LOD lod;
                lod.screenRelativeHeight = level.screenRelativeHeight;
                lod.fadeTransitionWidth = level.fadeTransitionWidth;
                lod.renderers.swap(level.renderers);
                m_LODs.push_back(lod);
            }
            if (old[0].fadeMode == 2)
                m_FadeMode = kLODFadeModeCrossFade;
            else if (old[0].fadeMode == 1)
                m_FadeMode = kLODFadeModeTree;
        }
    }
    else
        transfer.Transfer(m_LODs, "m_LODs");
    // Per-level data is laid into fixed arrays of 8: a file never passes more levels on.
    if (transfer.IsReading() && m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(1));
    transfer.Align();
}
