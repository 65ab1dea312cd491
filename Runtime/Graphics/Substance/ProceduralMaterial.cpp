/*
 * Implements a material whose textures are generated from a linked procedural graph. Values set on
 * inputs are clamped, stored and flagged; a rebuild then queues a generation with the global
 * SubstanceSystem, and IntegrateGeneration later marks the textures generated and clears the
 * flags. A counter of pending generations follows each rebuild, and paths that give up must lower
 * it again. Clones share their source's textures until their first rebuild, when they get textures
 * of their own. Setup has to run after the textures or inputs are replaced, because it binds the
 * package, refreshes the texture input IDs and marks the material broken when a texture is
 * missing. The system may be absent, so its callers check for null.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/ProceduralVisibleIfEvaluator.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceOutputCache.h"
#include "Runtime/Graphics/Substance/ThreadedSubstanceSystem.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Preload/LoadingProceduralWork.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cstring>

namespace
{
const int kMaxGeneratedSizeLog2 = 12;

void AddProceduralMaterialRegistration(void*)
{
    AddCoreClassRegistration(&ProceduralMaterial::RegisterClassCallbacks);
}

// Constructed during static initialisation, so the class registration is in place before the
// registry runs its initialisers.
InitCleanupRegistration gProceduralMaterialRegistration(AddProceduralMaterialRegistration, nullptr);

SubstanceValue ValueOf(float x, float y = 0.0f, float z = 0.0f, float w = 0.0f)
{
    SubstanceValue value;
    value.scalar[0] = x;
    value.scalar[1] = y;
    value.scalar[2] = z;
    value.scalar[3] = w;
    return value;
}

// Blocks until the system has no pending work; without a system there is nothing to wait for.
void WaitForQueuedGenerations()
{
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitForPendingWork();
}

// Loading steps the system while it is busy and finishes only once it is idle, so that loaded
// materials come with their textures; a resource loaded by a script waits for it.
const LoadingProceduralWork gLoadingWork = {
    [] {
        const SubstanceSystem* system = GetSubstanceSystem();
        return system != nullptr && system->IsBusy();
    },
    [](bool stopping) {
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->Update(stopping);
    },
    [] {
        // The constructor records this count, so each material knows during which loading
        // operation it was made.
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->CountLoadingOperation();
    },
    WaitForQueuedGenerations,
};

// Rebuilds are ignored while the world plays for baked materials.
bool RebuildIgnored(int behavior)
{
    return IsWorldPlaying() && behavior == kLoadingBaked;
}

// A texture made for a copy goes with the last material holding it, in the next pass of delayed
// calls as after a script's Destroy: a batch destroying the holder may hold the texture too.
void LetGoOfTexture(const PPtr<ProceduralTexture>& reference, int holder)
{
    ProceduralTexture* texture = reference;
    // RemoveHolder returning false means the texture stays, and nothing more is done with it here.
    if (texture == nullptr || !texture->RemoveHolder(holder))
        return;
    // Without a delayed call manager no later pass would destroy the texture, so it goes at once.
    if (GetDelayedCallManager() != nullptr)
        DestroyObjectDelayed(texture, 0.0f);
    else
        DestroySingleObject(texture);
}

Tolva::Material* CloneForInstance(Tolva::Material& source)
{
    // The cast holds because this function is registered under the class ID of ProceduralMaterial
    // alone.
    return ProceduralMaterial::Clone(static_cast<ProceduralMaterial&>(source));
}
}

// Sizes are stored as powers of two, so 9 means 512 texels. The budget levels 0 and 4 are the same
// pair that SetCacheSize(4) would store.
ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Material(label, mode)
    , m_PendingGenerations(0)
    , m_LoadingOperation(GetSubstanceSystem() != nullptr ? GetSubstanceSystem()->GetLoadingOperationCount() : 0)
    , m_PackageData(nullptr)
    , m_Width(9)
    , m_Height(9)
    , m_GenerateMipmaps(true)
    , m_Flags(0)
    , m_LoadingBehavior(kLoadingAtLoad)
    , m_AnimationUpdateRate(42)
    , m_LastAnimationTime(0)
    , m_Linked(false)
    , m_ActiveBudgetLevel(0)
    , m_IdleBudgetLevel(4)
{
}

ProceduralMaterial::~ProceduralMaterial()
{
    // MainThreadCleanup normally released the package already; ReleasePackage nulls the pointer,
    // so this second call does nothing then.
    ReleasePackage();
}

void ProceduralMaterial::PostInitializeClass()
{
    // The system is set before the hooks below, which look it up when they are called.
    SetSubstanceSystem(TOLVA_NEW(ThreadedSubstanceSystem, kMemSubstance)());
    SetLoadingProceduralWork(&gLoadingWork);
    Tolva::Material::SetInstanceCloneFunction(GetClassIDStatic(), CloneForInstance);
    Texture::SetProceduralTexturesReloader(ReloadAll);
}

void ProceduralMaterial::CleanupClass()
{
    // The hooks are detached first, so that nothing calls into the system while it goes away.
    SetLoadingProceduralWork(nullptr);
    Tolva::Material::SetInstanceCloneFunction(GetClassIDStatic(), nullptr);
    Texture::SetProceduralTexturesReloader(nullptr);
    SubstanceSystem* system = GetSubstanceSystem();
    // The global pointer is cleared before the deletion, so code running during it finds no system
    // rather than one half destroyed.
    SetSubstanceSystem(nullptr);
    TOLVA_DELETE(system, kMemSubstance);
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Setup may set the broken flag, so it must come before the test below that decides whether to
    // generate.
    Setup();
    SubstanceSystem* system = GetSubstanceSystem();
    const bool generates = m_LoadingBehavior != kLoadingManual && m_LoadingBehavior != kLoadingManualCached && !HasFlag(kFlagBroken);
    if (generates && !RebuildIgnored(m_LoadingBehavior))
    {
        // Set rather than incremented: waking starts the count afresh with this one generation.
        m_PendingGenerations = 1;
        if (system != nullptr)
            system->QueueGeneration(*this, false, GetEmptySubstanceOutputs());
    }
    if (system != nullptr)
        system->AddAnimatedMaterial(*this);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // Time is in seconds and the rate in milliseconds. With a rate of 42 and a last update at 1.0,
    // times from 1.0 to 1.042 are skipped. A time before 1.0 means the clock went back, and it
    // updates at once instead of waiting to catch up.
    if (time >= m_LastAnimationTime && time <= m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
        return;
    m_LastAnimationTime = time;
    // A material without this input is still rebuilt below, just with no time to set.
    if (SubstanceInput* input = FindInput("$time"))
    {
        SubstanceValue value = input->value;
        value.scalar[0] = time;
        value.scalar[1] = value.scalar[2] = value.scalar[3] = 0;
        SetInputValue(*input, value);
    }
    RebuildTextures();
}

void ProceduralMaterial::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    if (SubstanceSystem* system = GetSubstanceSystem())
    {
        // The system is told to forget the material before its textures and package are let go.
        system->ForgetMaterial(GetInstanceID());
        if (HasFlag(kFlagAnimated))
            system->RemoveAnimatedMaterial(GetInstanceID());
    }
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
        LetGoOfTexture(reference, GetInstanceID());
    ReleasePackage();
}

// The graphs are linked from the material's own inputs and outputs, so a material without its
// archive still generates; it only has no package bytes to share.
void ProceduralMaterial::BindPackage()
{
    // The cast gives null both for a missing object and for one that is not an archive.
    SubstanceArchive* archive = dynamic_cast<SubstanceArchive*>(static_cast<Object*>(m_SubstancePackage));
    if (archive == nullptr)
    {
        m_SubstancePackage = PPtr<Object>();
        ReleasePackage();
        return;
    }
    SubstancePackageData& package = archive->GetPackageData();
    package.Retain();
    // The new package is retained before the old one is released. When both are the same, as when
    // UnbakeSpecialInputs binds again, releasing first could drop the last reference and destroy
    // it.
    ReleasePackage();
    m_PackageData = &package;
}

void ProceduralMaterial::ReleasePackage()
{
    if (m_PackageData != nullptr)
        m_PackageData->Release();
    // Cleared so that a repeated call cannot release the same reference twice.
    m_PackageData = nullptr;
}

// Sets the broken flag but never clears it. It stops at the first reason found, so a material
// without textures does not even bind its package.
void ProceduralMaterial::Setup()
{
    if (m_Textures.empty())
    {
        SetFlag(kFlagBroken, true);
        return;
    }
    BindPackage();
    // rank counts image inputs only. For inputs float, image, float, image, the images use entries
    // 0 and 1 of m_TextureInputs.
    size_t rank = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.internalType != kSubstanceInputImage)
            continue;
        Texture2D* texture = input.value.texture;
        // A reference to a texture that no longer exists is replaced by an empty one, and its
        // recorded ID becomes 0.
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        // The list grows on demand and is not shrunk; entries past the last image input keep their
        // old values.
        if (rank >= m_TextureInputs.size())
            m_TextureInputs.push_back(0);
        m_TextureInputs[rank++] = texture != nullptr ? texture->GetInstanceID() : 0;
    }
    for (PPtr<ProceduralTexture>& reference : m_Textures)
        if (static_cast<ProceduralTexture*>(reference) == nullptr)
        {
            reference = PPtr<ProceduralTexture>();
            SetFlag(kFlagBroken, true);
            return;
        }
}

// --- Cloning ---

// Made at run time, the clone wakes without textures and so broken; the source's flags then
// replace that mark. Worker state (the pending link, the baked special inputs of the source's
// own link) is not carried over: the clone is linked anew, from the package's shared link.
ProceduralMaterial* ProceduralMaterial::Clone(const ProceduralMaterial& source)
{
    ProceduralMaterial* clone = static_cast<ProceduralMaterial*>(Object::Produce(GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    clone->Reset();
    // With no textures yet, Setup marks the clone broken, which keeps this call from queueing a
    // generation for a half-filled material.
    clone->AwakeFromLoad(kDefaultAwakeFromLoad);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_PrototypeName = source.m_PrototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_GenerateMipmaps = source.m_GenerateMipmaps;
    clone->m_Textures = source.m_Textures;
    // The clone shows the source's textures for now. Registering as a holder keeps them alive
    // should the source go first.
    for (const PPtr<ProceduralTexture>& reference : clone->m_Textures)
        if (ProceduralTexture* texture = reference)
            texture->AddHolder(*clone);
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Inputs = source.m_Inputs;
    clone->m_LoadingBehavior = source.m_LoadingBehavior;
    clone->m_Hash = source.m_Hash;
    // kFlagCloneTextures makes the first rebuild give the clone its own textures, so that it does
    // not generate into those of the source.
    clone->m_Flags = (source.m_Flags & ~(kFlagSpecialInputsBaked | kFlagLinkPending)) | kFlagCloneTextures | kFlagSharePackageLink;
    // Runs after the flags are copied; otherwise a broken mark set here for a missing texture
    // would be overwritten.
    clone->Setup();
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->AddAnimatedMaterial(*clone);
    return clone;
}

// Called by RebuildTextures, which has already raised the pending count, so the failure path below
// has to lower it again.
void ProceduralMaterial::CloneTexturesForRebuild()
{
    // Cleared first, so that later rebuilds go straight to the queue and do not clone again.
    SetFlag(kFlagCloneTextures, false);
    if (RebuildIgnored(m_LoadingBehavior))
        return;
    // Pairs the instance ID of each shared texture with the material's own copy, to redirect the
    // shader properties afterwards.
    std::vector<std::pair<int, ProceduralTexture*>> replaced;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        const ProceduralTexture* source = reference;
        ProceduralTexture* own = source != nullptr ? source->CloneFor(*this) : nullptr;
        if (source != nullptr)
            replaced.emplace_back(source->GetInstanceID(), own);
        // The old texture is let go only after it was cloned and replaced, since this may be its
        // last holder. If cloning failed, the reference is now empty and Setup marks the material
        // broken.
        const PPtr<ProceduralTexture> shown = reference;
        reference = PPtr<ProceduralTexture>(own);
        LetGoOfTexture(shown, GetInstanceID());
    }
    // Changes are gathered first, so that SetTexture does not alter the saved properties while
    // they are being walked.
    std::vector<std::pair<PropertyID, ProceduralTexture*>> properties;
    for (const auto& entry : GetSavedProperties().texEnvs)
        for (const auto& texture : replaced)
            if (entry.second.texture.GetInstanceID() == texture.first)
                properties.emplace_back(entry.first, texture.second);
    // The qualified name picks the base class's setter, which takes a shader property; the
    // SetTexture of this class takes the name of an input.
    for (const auto& property : properties)
        Tolva::Material::SetTexture(property.first, property.second);
    for (SubstanceInput& input : m_Inputs)
        input.SetFlag(kSubstanceInputApplyAfterLoad, true);
    Setup();
    // Nothing will be generated, so the pending generation is dropped; anyone waiting for the
    // count to fall would otherwise wait for good.
    if (HasFlag(kFlagBroken))
    {
        DropPendingGeneration();
        return;
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueGeneration(*this, false, GetEmptySubstanceOutputs());
}

// --- Inputs ---

const SubstanceInput* ProceduralMaterial::FindInput(const TolvaStr& name) const
{
    // Names are compared in input order, and the first match wins if two inputs share a name.
    for (const SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

SubstanceInput* ProceduralMaterial::FindInput(const TolvaStr& name)
{
    // Casting const away is sound because this overload is called on a material that is not const.
    return const_cast<SubstanceInput*>(static_cast<const ProceduralMaterial*>(this)->FindInput(name));
}

void ProceduralMaterial::SetInputValue(SubstanceInput& input, const SubstanceValue& newValue)
{
    if (HasFlag(kFlagBroken))
        return;
    if (StoreInputValue(input, newValue))
    {
        input.SetFlag(kSubstanceInputModified, true);
        if (UsesOutputCache())
            SetFlag(kFlagModifiedSinceLoad, true);
    }
    // Tested after the value is stored, so the new link sees it. Setting a special input to the
    // value it already has still unbakes it.
    if (HasFlag(kFlagSpecialInputsBaked) && IsSubstanceSpecialInput(input.name))
        UnbakeSpecialInputs();
}

// A texture input always counts as changed; other kinds when a used component differs bit for bit.
bool ProceduralMaterial::StoreInputValue(SubstanceInput& input, const SubstanceValue& newValue)
{
    SubstanceValue value = newValue;
    // Clamping comes before the comparison, so a value that is clamped back to the stored one
    // counts as unchanged.
    ClampSubstanceInputValue(input, value);
    if (input.type == kSubstancePropertyTexture)
    {
        if (input.value.texture != value.texture)
            input.value.texture = value.texture;
        return true;
    }
    const size_t bytes = sizeof(float) * size_t(SubstanceInputComponentCount(input.internalType));
    // A bitwise comparison treats 0.0 and -0.0 as different and a NaN as equal to itself. An input
    // without components is never changed.
    if (bytes == 0 || std::memcmp(input.value.scalar, value.scalar, bytes) == 0)
        return false;
    // Only the used components are copied; for a one-component input, y, z and w of the new value
    // are dropped.
    std::memcpy(input.value.scalar, value.scalar, bytes);
    return true;
}

// The link fixed the special inputs as constants: the worker forgets it, and the next link makes
// them ordinary inputs, pushed at every pass like the others. A material that generates at load is
// linked and generated again at once, as at its load.
void ProceduralMaterial::UnbakeSpecialInputs()
{
    // The flag goes first, so that the link made for the rebuild below no longer bakes these
    // inputs.
    SetFlag(kFlagSpecialInputsBaked, false);
    ReleaseLink();
    BindPackage();
    // Manual materials wait for the next explicit rebuild to be linked again.
    if (m_LoadingBehavior != kLoadingManual && m_LoadingBehavior != kLoadingManualCached)
        RebuildTextures();
}

// Every value goes to the kit again at the next pass, into whatever link it then has.
void ProceduralMaterial::ReleaseLink()
{
    // The system is asked only when there is a link to give up, but the inputs are flagged below
    // in either case.
    if (m_Linked)
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->ReleaseLink(GetInstanceID());
    m_Linked = false;
    for (SubstanceInput& input : m_Inputs)
        input.SetFlag(kSubstanceInputApplyAfterLoad, true);
}

void ProceduralMaterial::SetValue(const TolvaStr& name, const SubstanceValue& value)
{
    // An unknown name is ignored without a message, and so it is for the setters built on this
    // one.
    if (SubstanceInput* input = FindInput(name))
        SetInputValue(*input, value);
}

bool ProceduralMaterial::GetBoolean(const TolvaStr& name) const
{
    const SubstanceInput* input = FindInput(name);
    // The threshold lies halfway between the 0 and 1 that SetBoolean stores. An unknown name reads
    // as false.
    return input != nullptr && input->value.scalar[0] > 0.5f;
}

void ProceduralMaterial::SetBoolean(const TolvaStr& name, bool value)
{
    SetValue(name, ValueOf(value ? 1.0f : 0.0f));
}

float ProceduralMaterial::GetFloat(const TolvaStr& name) const
{
    const SubstanceInput* input = FindInput(name);
    return input != nullptr ? input->value.scalar[0] : 0.0f;
}

void ProceduralMaterial::SetFloat(const TolvaStr& name, float value)
{
    SetValue(name, ValueOf(value));
}

Vector4f ProceduralMaterial::GetVector(const TolvaStr& name) const
{
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const float* scalar = input->value.scalar;
    // Gives the four stored scalars even when the input uses fewer of them.
    return Vector4f(scalar[0], scalar[1], scalar[2], scalar[3]);
}

void ProceduralMaterial::SetVector(const TolvaStr& name, const Vector4f& value)
{
    SetValue(name, ValueOf(value.x, value.y, value.z, value.w));
}

int ProceduralMaterial::GetEnum(const TolvaStr& name) const
{
    const SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return -1;
    // The result is a rank in the list, not the stored value. With enum values 10, 20 and 30 and a
    // stored 20.0, the loop matches the second entry and returns 1. A value not in the list gives
    // -1, as an unknown name does.
    const int chosen = SubstanceTruncatedInt(input->value.scalar[0]);
    for (size_t rank = 0; rank < input->enumValues.size(); ++rank)
        if (input->enumValues[rank].value == chosen)
            return static_cast<int>(rank);
    return -1;
}

void ProceduralMaterial::SetEnum(const TolvaStr& name, int rank)
{
    SubstanceInput* input = FindInput(name);
    if (input == nullptr || rank < 0 || size_t(rank) >= input->enumValues.size())
        return;
    // The reverse of GetEnum: with values 10, 20 and 30, rank 1 stores 20.0.
    SetInputValue(*input, ValueOf(static_cast<float>(input->enumValues[size_t(rank)].value)));
}

Texture2D* ProceduralMaterial::GetTexture(const TolvaStr& name) const
{
    const SubstanceInput* input = FindInput(name);
    return input != nullptr && input->internalType == kSubstanceInputImage ? static_cast<Texture2D*>(input->value.texture) : nullptr;
}

void ProceduralMaterial::SetTexture(const TolvaStr& name, Texture2D* texture)
{
    // Does its own search instead of calling FindInput, because it must count the texture inputs
    // before the named one to find its entry in m_TextureInputs.
    size_t rank = 0;
    for (SubstanceInput& input : m_Inputs)
    {
        if (input.name != name)
        {
            if (input.type == kSubstancePropertyTexture)
                ++rank;
            continue;
        }
        if (input.type != kSubstancePropertyTexture)
            return;
        if (rank < m_TextureInputs.size())
            m_TextureInputs[rank] = texture != nullptr ? texture->GetInstanceID() : 0;
        SubstanceValue value;
        value.texture = texture;
        SetInputValue(input, value);
        return;
    }
}

bool ProceduralMaterial::IsCached(const TolvaStr& name) const
{
    const SubstanceInput* input = FindInput(name);
    return input != nullptr && input->HasFlag(kSubstanceInputCached);
}

void ProceduralMaterial::SetCached(const TolvaStr& name, bool cached)
{
    if (SubstanceInput* input = FindInput(name))
        input->SetFlag(kSubstanceInputCached, cached);
}

void ProceduralMaterial::ClearCache()
{
    for (SubstanceInput& input : m_Inputs)
        input.SetFlag(kSubstanceInputCached, false);
    // Queued without raising m_PendingGenerations, unlike a rebuild.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueGeneration(*this, true, GetEmptySubstanceOutputs());
}

bool ProceduralMaterial::IsInputVisible(const TolvaStr& name) const
{
    return EvaluateVisibleIf(*this, name);
}

// --- Generation ---

void ProceduralMaterial::RebuildTextures()
{
    // A broken material generates nothing, so no generation of it is pending: waiting for it ends.
    if (RebuildIgnored(m_LoadingBehavior) || HasFlag(kFlagBroken))
        return;
    // Raised before anything is queued, so the generation is already counted when the system gets
    // it, and the cloning path has a count to drop if it fails.
    ++m_PendingGenerations;
    if (HasFlag(kFlagCloneTextures))
    {
        CloneTexturesForRebuild();
        return;
    }
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->QueueGeneration(*this, false, GetEmptySubstanceOutputs());
}

void ProceduralMaterial::RebuildTexturesImmediately()
{
    RebuildTextures();
    // Blocks the caller; the wait is asked for even when RebuildTextures returned without
    // queueing.
    if (SubstanceSystem* system = GetSubstanceSystem())
        system->WaitForMaterial(*this);
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassIDStatic(), found);
    if (found.empty())
        return;
    // IDs are kept instead of pointers, because a material may be destroyed during the waits and
    // rebuilds; each is looked up again before use.
    std::vector<int> materials;
    for (Object* object : found)
        materials.push_back(object->GetInstanceID());
    // Generations already queued finish first, so that the content states read below are settled.
    WaitForQueuedGenerations();
    for (int id : materials)
    {
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(id));
        if (material == nullptr)
            continue;
        // Stays true when nothing is unloaded. When unloading, a single texture that is neither
        // baked nor generated is enough to keep the material from being rebuilt.
        bool regenerates = true;
        if (unload)
            for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
                if (ProceduralTexture* texture = reference)
                {
                    const int state = texture->GetContentState();
                    if (state == kProceduralTextureBaked || state == kProceduralTextureGenerated)
                        texture->UnloadPixels();
                    else
                        regenerates = false;
                }
        if (!reload || !regenerates)
            continue;
        // Baked materials upload the pixels they have instead of generating new ones.
        if (material->m_LoadingBehavior == kLoadingBaked)
        {
            for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
                if (ProceduralTexture* texture = reference)
                    texture->UploadToGfxDevice();
            continue;
        }
        // Flags each value to be pushed to the kit again, so that the rebuild does not rely on
        // what was pushed before.
        for (SubstanceInput& input : material->m_Inputs)
            input.SetFlag(kSubstanceInputApplyAfterLoad, true);
        material->RebuildTextures();
    }
    WaitForQueuedGenerations();
}

bool ProceduralMaterial::IsCachedDataAvailable() const
{
    std::vector<uint32_t> outputs;
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        const ProceduralTexture* texture = reference;
        if (texture == nullptr)
            return false;
        // The cache is looked up by the UIDs the outputs were authored with, together with the
        // material's hash.
        outputs.push_back(texture->GetAuthoredUID());
    }
    // The empty check keeps a material without textures from counting as fully cached.
    return !outputs.empty() && IsSubstanceCacheComplete(m_Hash, outputs);
}

void ProceduralMaterial::IntegrateGeneration()
{
    // Takes back the count that the rebuild or the load raised for this generation.
    DropPendingGeneration();
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
        if (ProceduralTexture* texture = reference)
            texture->MarkGenerated();
    for (SubstanceInput& input : m_Inputs)
        input.SetFlag(kSubstanceInputModified | kSubstanceInputApplyAfterLoad, false);
}

void ProceduralMaterial::DropPendingGeneration()
{
    // Stops at zero, so a drop with no matching raise cannot make the count negative.
    if (m_PendingGenerations > 0)
        --m_PendingGenerations;
}

void ProceduralMaterial::SetCacheSize(int value)
{
    if (!m_Linked)
        return;
    // The idle level keeps the value as given, while the active one is mapped: 0 to 1, 1 to 2,
    // both 2 and 3 to 3, and anything else, negative values included, to 0.
    m_IdleBudgetLevel = value;
    switch (value)
    {
        case 0: m_ActiveBudgetLevel = 1; break;
        case 1: m_ActiveBudgetLevel = 2; break;
        case 2: case 3: m_ActiveBudgetLevel = 3; break;
        default: m_ActiveBudgetLevel = 0; break;
    }
}

bool ProceduralMaterial::IsLoadTimeGenerated() const
{
    // An animated material counts even when its loading behaviour is manual.
    return HasFlag(kFlagAnimated) || (m_LoadingBehavior != kLoadingManual && m_LoadingBehavior != kLoadingManualCached);
}

int ProceduralMaterial::GetGeneratedWidth() const
{
    // The exponent is held between 0 and 12, which also keeps the shift defined: 9 gives 512, 15
    // gives 4096 and -1 gives 1.
    return 1 << std::min(std::max(m_Width, 0), kMaxGeneratedSizeLog2);
}

int ProceduralMaterial::GetGeneratedHeight() const
{
    return 1 << std::min(std::max(m_Height, 0), kMaxGeneratedSizeLog2);
}

ProceduralTexture* ProceduralMaterial::GetGeneratedTexture(const TolvaStr& name) const
{
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = reference;
        // Missing textures are skipped, and the first one with the name is returned.
        if (texture != nullptr && name == texture->GetName())
            return texture;
    }
    return nullptr;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)
