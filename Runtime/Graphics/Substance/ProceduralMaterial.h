#pragma once

// A material whose textures the procedural-texture system generates from named inputs (class ID
// 185). It keeps the inputs, its output textures, its loading behaviour and flags, and asks the
// system (SubstanceSystem) for generations; the system integrates finished work on the main
// thread. The input accessors and presets are what scripts reach.

#include "Runtime/Graphics/Substance/SubstanceInput.h"
#include "Runtime/Serialize/Hash128Transfer.h"
#include "Runtime/Shaders/Material.h"

#include <vector>

class ProceduralTexture;
struct SubstancePackageData;
class Texture2D;

// Loading behaviours: whether and how the textures are generated at load.
enum ProceduralLoadingBehavior
{
    kLoadingManual        = 0,      // nothing generated at load
    kLoadingAtLoad        = 1,
    kLoadingAtLoadAlt     = 2,
    kLoadingBaked         = 3,      // baked pixels kept; rebuilds while playing ignored
    kLoadingAtLoadCached  = 4,      // generated; the output cache read and written
    kLoadingManualCached  = 5       // nothing generated at load; the output cache read and written
};

// Bits of the material's flags that the player reads or writes; others are kept as stored.
enum ProceduralMaterialFlags
{
    kFlagLegacyGenerateAtLoad = 0x1,
    kFlagAnimated             = 0x4,
    kFlagCloneTextures        = 0x8,
    kFlagSpecialInputsBaked   = 0x20,       // "$outputsize" and "$randomseed" are constants of the linked graph
    kFlagSharePackageLink     = 0x80,       // the prototype's linked graph is kept in, and taken from, the package
    kFlagBroken               = 0x800,
    kFlagReadable             = 0x1000,
    kFlagLinkPending          = 0x8000,     // linked by the worker
    kFlagCacheWritten         = 0x10000,    // the output cache was written since load
    kFlagModifiedSinceLoad    = 0x20000
};

class ProceduralMaterial : public Tolva::Material
{
    TOLVA_DECLARE_OBJECT_CLASS(ProceduralMaterial, Tolva::Material, 185, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    typedef std::vector<SubstanceInput> Inputs;

    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;    // binds the textures, queues the first generation
    void MainThreadCleanup() override;                      // the system forgets it

    // --- Inputs (names compared exactly; an absent name gives the defaults, setters do nothing) ---
    const Inputs& GetInputs() const                         { return m_Inputs; }
    const SubstanceInput* FindInput(const TolvaStr& name) const;
    SubstanceInput* FindInput(const TolvaStr& name);
    // Clamps and rounds the value, stores it when it differs and marks the input modified;
    // ignored for a broken material. Setting "$outputsize" or "$randomseed" while the link fixes
    // them as constants unlinks the material, so that the value reaches the generator.
    void SetInputValue(SubstanceInput& input, const SubstanceValue& value);
    bool  GetBoolean(const TolvaStr& name) const;           // first component above 0.5
    void  SetBoolean(const TolvaStr& name, bool value);
    float GetFloat(const TolvaStr& name) const;
    void  SetFloat(const TolvaStr& name, float value);
    Vector4f GetVector(const TolvaStr& name) const;         // zeros when absent
    void  SetVector(const TolvaStr& name, const Vector4f& value);
    int   GetEnum(const TolvaStr& name) const;              // rank of the matching choice; -1 for none
    void  SetEnum(const TolvaStr& name, int rank);          // only for 0 <= rank < choices
    Texture2D* GetTexture(const TolvaStr& name) const;      // of an image input, else null
    void  SetTexture(const TolvaStr& name, Texture2D* texture); // only for texture-type inputs
    bool  IsCached(const TolvaStr& name) const;
    void  SetCached(const TolvaStr& name, bool cached);
    // Clears every input's cached bit and asks the system to clear the material's cached output.
    void  ClearCache();
    // The answer of the input's visibility condition; true for an empty condition or no such input.
    bool  IsInputVisible(const TolvaStr& name) const;

    // A new unlinked material with the source's package, prototype, sizes, inputs, behaviour,
    // update rate, hash and flags, showing the source's textures (kFlagCloneTextures) until its
    // first rebuild gives it textures of its own. Textures made by a copy's rebuild live while a
    // material holds them: that copy, or copies of it still showing them.
    static ProceduralMaterial* Clone(const ProceduralMaterial& source);

    // --- Generation ---
    // Counts one pending generation and queues it (neither while playing with behaviour 3); a
    // clone still showing its source's textures first takes textures of its own.
    void RebuildTextures();
    // RebuildTextures, then the wait until nothing is pending for the material.
    void RebuildTexturesImmediately();
    bool IsProcessing() const                               { return m_PendingGenerations != 0; }
    int  GetPendingGenerations() const                      { return m_PendingGenerations; }
    // The system's count of loading operations when the material was made.
    uint32_t GetLoadingOperation() const                    { return m_LoadingOperation; }
    // Whether the output cache holds a valid file for every output, whatever the behaviour.
    bool IsCachedDataAvailable() const;
    // Called by the system when a generation of the material finished: one pending generation
    // fewer, every existing output marked generated.
    void IntegrateGeneration();
    // Called by the system when it dropped a waiting generation unrun.
    void DropPendingGeneration();

    // --- Link record (made by the system when it first links the material) ---
    bool IsLinked() const                                   { return m_Linked; }
    void SetLinked()                                        { m_Linked = true; }
    // The active budget level, 4 while unlinked.
    int  GetCacheSize() const                               { return m_Linked ? m_ActiveBudgetLevel : 4; }
    // Stores the value as idle level and 1, 2, 3, 3 for 0 to 3 (else 0) as active level; only when linked.
    void SetCacheSize(int value);
    int  GetIdleBudgetLevel() const                         { return m_IdleBudgetLevel; }
    int  GetActiveBudgetLevel() const                       { return m_ActiveBudgetLevel; }

    // --- Settings ---
    int  GetLoadingBehavior() const                         { return m_LoadingBehavior; }
    // Behaviours 4 and 5 read and write the output cache.
    bool UsesOutputCache() const                            { return m_LoadingBehavior == kLoadingAtLoadCached || m_LoadingBehavior == kLoadingManualCached; }
    bool IsLoadTimeGenerated() const;                       // animated, or a behaviour other than 0 and 5
    void SetLoadTimeGenerated(bool value)                   { m_LoadingBehavior = value ? kLoadingAtLoad : kLoadingManual; }
    bool HasFlag(uint32_t flag) const                       { return (m_Flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on)                    { m_Flags = on ? (m_Flags | flag) : (m_Flags & ~flag); }
    bool IsReadable() const                                 { return HasFlag(kFlagReadable); }
    void SetReadable(bool value)                            { SetFlag(kFlagReadable, value); }
    int  GetAnimationUpdateRate() const                     { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate)                   { m_AnimationUpdateRate = rate; }
    // Once a frame while the world plays, for an animated material: at most once every
    // m_AnimationUpdateRate milliseconds of game time (at once when the time went back) the
    // "$time" input takes the time and the textures are rebuilt.
    void UpdateAnimation(float time);
    const Hash128& GetHash() const                          { return m_Hash; }
    const TolvaStr& GetPrototypeName() const                { return m_PrototypeName; }
    uint32_t GetFlags() const                               { return m_Flags; }

    // --- Outputs ---
    // The generated size: the stored powers of two, each kept to 1 to 4096 pixels.
    int  GetGeneratedWidth() const;
    int  GetGeneratedHeight() const;
    bool GeneratesMipmaps() const                           { return m_GenerateMipmaps; }
    // The instance ID of each image input's texture in input order, 0 for none.
    const std::vector<int>& GetTextureInputIDs() const      { return m_TextureInputs; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextureReferences() const { return m_Textures; }
    // The package bytes of the bound archive, shared with it; none without an archive.
    SubstancePackageData* GetPackageData() const            { return m_PackageData; }
    ProceduralTexture* GetGeneratedTexture(const TolvaStr& name) const;  // first output of that name

    // --- Presets ---
    TolvaStr GetPreset() const;                             // the inputs as preset text
    // Applies the text's values and rebuilds; false (nothing changed) without the version mark.
    bool ApplyPreset(const TolvaStr& text);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // After the ordinary textures were reloaded: waits for the system, then, with unload, every
    // procedural material's baked or generated outputs lose their pixels (a material with an output
    // in any other state is not made again) and, with reload, each material that may be is made
    // again: generated anew, or with behaviour 3 its baked pixels uploaded again. Waits again.
    static void ReloadAll(bool unload, bool reload);

    static void PostInitializeClass();                      // makes the procedural-texture system
    static void CleanupClass();

protected:
    ~ProceduralMaterial() override;

private:
    // Binds the package, the texture inputs and the outputs; broken without outputs or with a
    // missing one.
    void Setup();
    // Replaces each output texture by a new one owned by this material, points the material's
    // texture properties at the new ones and queues the generation that fills them.
    void CloneTexturesForRebuild();
    void BindPackage();
    void ReleasePackage();
    void SetValue(const TolvaStr& name, const SubstanceValue& value);
    // Clamps and rounds the value and stores it; whether the stored value changed.
    bool StoreInputValue(SubstanceInput& input, const SubstanceValue& value);
    // Makes "$outputsize" and "$randomseed" ordinary inputs of a new link.
    void UnbakeSpecialInputs();
    // The worker forgets the material's link; every input is pushed again at the next pass.
    void ReleaseLink();

    int m_PendingGenerations;
    uint32_t m_LoadingOperation;
    PPtr<Object> m_SubstancePackage;
    SubstancePackageData* m_PackageData;
    int m_Width;
    int m_Height;
    bool m_GenerateMipmaps;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    TolvaStr m_PrototypeName;
    uint32_t m_Flags;
    Inputs m_Inputs;
    std::vector<int> m_TextureInputs;                       // texture instance ID per image input
    Hash128 m_Hash;
    int m_LoadingBehavior;
    int m_AnimationUpdateRate;
    float m_LastAnimationTime;
    bool m_Linked;
    int m_ActiveBudgetLevel;
    int m_IdleBudgetLevel;
};

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Data of version 2 or older stores one size for both sides.
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(2))
    {
        int maximumSize = m_Width;
        transfer.Transfer(maximumSize, "m_MaximumSize");
        m_Width = maximumSize;
        m_Height = maximumSize;
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_Flags, "m_Flags");
    m_Flags &= ~(kFlagModifiedSinceLoad | kFlagCacheWritten);
    if (transfer.IsReading())
    {
        // Old data has no behaviour, only the flag of generation at load, which becomes it.
        const bool generatesAtLoad = (m_Flags & kFlagLegacyGenerateAtLoad) != 0;
        m_Flags &= ~kFlagLegacyGenerateAtLoad;
        const int kBehaviorAbsent = -1;
        int behavior = kBehaviorAbsent;
        transfer.Transfer(behavior, "m_LoadingBehavior");
        m_LoadingBehavior = behavior != kBehaviorAbsent ? behavior : (generatesAtLoad ? kLoadingAtLoad : kLoadingManual);
    }
    else
        transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.TransferWithTypeString(m_SubstancePackage, "m_SubstancePackage", "PPtr<SubstanceArchive>");
    transfer.Transfer(m_Inputs, "m_Inputs");
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.Align();
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Hash, "m_Hash");
}
