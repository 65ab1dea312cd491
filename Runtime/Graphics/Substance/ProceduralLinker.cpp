/*
 * Links the packages of a batch of procedural materials into one Substance binary and attaches the
 * result to each job as a shared, reference-counted record. PackSubstances pushes the jobs one by
 * one, selects their outputs, links, stores the bytes, opens a handle on them and looks up each
 * job's input indices there. While jobs are pushed, the linker may rename identifiers; the session
 * routes these changes to the job being pushed, which keeps its original identifiers beside the
 * linked ones. A failure adds a message in nearly every case and marks the jobs it concerns as
 * broken, and the others go on where the failure is theirs alone.
 */
#include "Runtime/Graphics/Substance/ProceduralLinker.h"

#include "External/Substance/SubstanceKit.h"
#include "External/Substance/SubstanceLinker.h"
#include "External/Substance/SubstancePackage.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceLinkedData.h"
#include "Runtime/Graphics/Substance/SubstancePackageData.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const unsigned kShuffleMode = 2;

// The job whose outputs and inputs the identifier changes of the linker apply to.
struct LinkSession
{
    // PushJob sets it before touching the linker, and it is cleared once the last job is pushed;
    // changes reported while it is null are dropped.
    ProceduralMaterialData* current = nullptr;
};

void OnIdentifierChange(void* user, unsigned kind, uint32_t oldIdentifier, uint32_t newIdentifier)
{
    LinkSession& session = *static_cast<LinkSession*>(user);
    if (session.current != nullptr)
        OnLinkerIdentifierChange(*session.current, kind, oldIdentifier, newIdentifier);
}

// Owns the linker context and its handle and releases both on destruction. Open may fail halfway;
// what it had made by then is left for Close.
class Linker
{
public:
    ~Linker() { Close(); }
    // A context and a handle; with a session, its callback reports identifier changes there.
    bool Open(LinkSession* session)
    {
        if (SubstanceLinkerContextInit(&m_Context, kSubstanceLinkerVersion, kSubstanceLinkerEngine) != kSubstanceKitOK)
            return false;
        if (session != nullptr &&
            SubstanceLinkerContextSetCallback(m_Context, kSubstanceLinkerCallbackIdentifierChange, reinterpret_cast<void*>(&OnIdentifierChange), session) !=
                kSubstanceKitOK)
            return false;
        return SubstanceLinkerHandleInit(&m_Handle, m_Context) == kSubstanceKitOK;
    }
    void Close()
    {
        // The handle goes before the context it was made from, and both are nulled afterwards so
        // that a second Close, such as the destructor's, does nothing.
        if (m_Handle != nullptr)
            SubstanceLinkerHandleRelease(m_Handle);
        if (m_Context != nullptr)
            SubstanceLinkerContextRelease(m_Context);
        m_Handle = nullptr;
        m_Context = nullptr;
    }
    SubstanceLinkerHandle* Handle() const { return m_Handle; }

private:
    SubstanceLinkerContext* m_Context = nullptr;
    SubstanceLinkerHandle* m_Handle = nullptr;
};

void Break(ProceduralMaterialData& job)
{
    // PackSubstances passes over a job that carries this flag when it starts.
    job.flags |= kFlagBroken;
}

void BreakAll(const std::vector<ProceduralMaterialData*>& jobs)
{
    for (ProceduralMaterialData* job : jobs)
        Break(*job);
}

void Report(ProceduralLinkMessages& messages, int owner, const TolvaStr& text, bool warning = false)
{
    messages.push_back(ProceduralLinkMessage{owner, text, warning});
}

// Data stored without input identifiers takes them from a link of the whole package, by the
// index each input was stored with; false when that link cannot be made.
bool ReadInputIdentifiers(ProceduralMaterialData& job, SubstanceContext* kit)
{
    // A linker of its own, without a session, so that this link reports no identifier changes to
    // the job being pushed into the batch's linker.
    Linker whole;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    const std::vector<uint8_t>& package = job.package->m_PackageData;
    if (!whole.Open(nullptr) || SubstanceLinkerHandlePushAssemblyMemory(whole.Handle(), package.data(), package.size()) != kSubstanceKitOK ||
        SubstanceLinkerHandleLink(whole.Handle(), &bytes, &size) != kSubstanceKitOK)
        return false;
    SubstanceHandle* handle = nullptr;
    // Only a failed link counts as failure; without a handle the inputs keep the identifiers they
    // had and the caller goes on.
    if (SubstanceHandleInit(&handle, kit, bytes, size) != kSubstanceKitOK)
        return true;
    for (ProceduralMaterialData::Input& input : job.inputs)
    {
        SubstanceInputDescription description;
        if (SubstanceHandleGetInputDescription(handle, input.storedIndex, &description) == kSubstanceKitOK)
            input.internalIdentifier = description.inputId;
    }
    // Released while the linker that produced the bytes still exists.
    SubstanceHandleRelease(handle);
    return true;
}

// The error that keeps the job from its prototype: bytes that are no package, or a package
// without a prototype of the job's name; empty when it holds it.
TolvaStr PrototypeError(const std::vector<uint8_t>& bytes, const TolvaStr& name)
{
    SubstancePackage package;
    if (!ReadSubstancePackage(bytes.data(), bytes.size(), package))
        return "Failed to pack substance: the package cannot be read";
    if (std::none_of(package.prototypes.begin(), package.prototypes.end(),
                     [&name](const SubstancePackagePrototype& prototype) { return name == prototype.name.c_str(); }))
        return Format("Failed to pack substance: the package holds no prototype '%s'", name.c_str());
    return TolvaStr();
}

void ResetPackages(const std::vector<ProceduralMaterialData*>& batch)
{
    // Goes over the whole batch, since a job that broke after its push has marked its package too.
    // Jobs may share a package; resetting it twice changes nothing.
    for (ProceduralMaterialData* job : batch)
        if (job->package != nullptr)
        {
            job->package->m_Pushed = false;
            job->package->m_PushedNames.clear();
        }
}

// Pushes the job into the linker (step by step as its package, prototype and outputs ask); false
// with the job broken.
bool PushJob(SubstanceLinkerHandle* linker, ProceduralMaterialData& job, SubstanceContext* kit, LinkSession& session, ProceduralLinkMessages& messages)
{
    // Set before the push, during which the linker can report changes for this job.
    session.current = &job;
    for (ProceduralMaterialData::Output& output : job.outputs)
    {
        // Linked identifiers start again from the stored ones, so nothing from an earlier link
        // survives; the callback then overwrites those that are renamed.
        output.linkedUid = output.uid;
        output.alphaSourceLinkedUid = output.alphaSourceUid;
    }
    SubstancePackageData& package = *job.package;
    const TolvaStr missing = PrototypeError(package.m_PackageData, job.prototypeName);
    if (!missing.empty())
    {
        Report(messages, job.owner, missing);
        Break(job);
        return false;
    }
    // The first input stands for all of them: an identifier of 0 there means the data was stored
    // without any.
    if (!job.inputs.empty() && job.inputs[0].internalIdentifier == 0 && !ReadInputIdentifiers(job, kit))
    {
        Report(messages, job.owner, "Failed to initialize substance linker");
        Break(job);
        return false;
    }
    // Has to follow the reading above, which fills the internal identifiers, and precede the push,
    // whose renames it would otherwise overwrite.
    for (ProceduralMaterialData::Input& input : job.inputs)
        input.linkedIdentifier = input.internalIdentifier;
    // One push serves all different prototypes of a package, but a repeated prototype pushes the
    // package again so that two jobs do not share one graph. For jobs A, B, A of one package, the
    // first and the third push it.
    if (!package.m_Pushed || package.m_PushedNames.count(job.prototypeName) != 0)
    {
        if (SubstanceLinkerHandlePushAssemblyMemory(linker, package.m_PackageData.data(), package.m_PackageData.size()) != kSubstanceKitOK)
        {
            Report(messages, job.owner, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)");
            Break(job);
            return false;
        }
        package.m_Pushed = true;
    }
    package.m_PushedNames.insert(job.prototypeName);
    // Comes after the push, because it builds on the output identifiers as the linker renamed
    // them.
    const int shuffled = ShuffleOutputs(linker, job);
    if (shuffled != kSubstanceKitOK)
    {
        Report(messages, job.owner, Format("Failed to pack substance (ShuffleOutputs, %d)", shuffled));
        Break(job);
        return false;
    }
    if ((job.flags & kFlagSpecialInputsBaked) != 0)
        for (size_t index = 0; index < job.inputs.size(); ++index)
        {
            if (!IsSubstanceSpecialInput(job.inputs[index].name))
                continue;
            int32_t value[4];
            // The values hold four floats for each input whatever its type, so input 2 starts at
            // 8. Fractions are cut towards zero: 9.7 becomes 9.
            for (int component = 0; component < 4; ++component)
                value[component] = int32_t(std::trunc(job.values[index * 4 + size_t(component)]));
            if (SubstanceLinkerHandleSetConstantInput(linker, job.inputs[index].linkedIdentifier, value) != kSubstanceKitOK)
                break;
        }
    return true;
}

// Each input's index in the linked graph; false with the job broken when one lacks it.
bool FindInputIndices(ProceduralMaterialData& job, SubstanceHandle* handle, ProceduralLinkMessages& messages)
{
    const unsigned count = SubstanceHandleGetInputCount(handle);
    bool found = true;
    for (ProceduralMaterialData::Input& input : job.inputs)
    {
        // -1 means not found and also keeps the search below running, so an index from an earlier
        // link must not remain.
        input.index = -1;
        for (unsigned index = 0; index < count && input.index < 0; ++index)
        {
            SubstanceInputDescription description;
            if (SubstanceHandleGetInputDescription(handle, index, &description) == kSubstanceKitOK && description.inputId == input.linkedIdentifier)
                input.index = int(index);
        }
        // A special input baked to a constant may be absent from the linked graph; it keeps -1
        // without breaking the job.
        if (input.index < 0 && !((job.flags & kFlagSpecialInputsBaked) != 0 && IsSubstanceSpecialInput(input.name)))
            found = false;
    }
    if (!found)
    {
        Report(messages, job.owner, "Failed to pack substances (SubstanceInputDesc)");
        Break(job);
    }
    return found;
}

unsigned LinkerFormat(int textureFormat)
{
    // DXT1 stores 8 bytes per block and DXT5 16; formats not listed are left uncompressed by the
    // linker.
    switch (textureFormat)
    {
        case kTexFormatDXT1: return kSubstanceLinkerFormatBlocks8;
        case kTexFormatDXT5: return kSubstanceLinkerFormatBlocks16;
        case kTexFormatPVRTC_RGB4: case kTexFormatPVRTC_RGBA4: return kSubstanceLinkerFormatPVRTC;
        case kTexFormatETC_RGB4: return kSubstanceLinkerFormatETC;
        default: return kSubstanceLinkerFormatRaw;
    }
}
}

void OnLinkerIdentifierChange(ProceduralMaterialData& job, unsigned kind, uint32_t oldIdentifier, uint32_t newIdentifier)
{
    if (kind == kSubstanceLinkerInputIdentifier)
    {
        // Matches the original identifier, not the linked one, so earlier renames cannot hide an
        // input.
        auto input = std::find_if(job.inputs.begin(), job.inputs.end(),
                                  [oldIdentifier](const ProceduralMaterialData::Input& each) { return each.internalIdentifier == oldIdentifier; });
        if (input != job.inputs.end())
            input->linkedIdentifier = newIdentifier;
    }
    else if (kind == kSubstanceLinkerOutputIdentifier)
        for (ProceduralMaterialData::Output& output : job.outputs)
        {
            // All outputs are visited, as one output can also be the alpha source of others. If 11
            // becomes 50, output 11 is linked as 50, and an output 10 that takes its alpha from 11
            // gets 50 as its linked alpha source.
            if (output.uid == oldIdentifier)
                output.linkedUid = newIdentifier;
            if (output.alphaSourceUid == oldIdentifier)
                output.alphaSourceLinkedUid = newIdentifier;
        }
}

// Replaces each output by a new linker output with its channels rearranged for the texture's
// format and usage. Returns the linker's code at the first failure, with the outputs before it
// already replaced.
int ShuffleOutputs(SubstanceLinkerHandle* handle, ProceduralMaterialData& job)
{
    for (ProceduralMaterialData::Output& output : job.outputs)
    {
        // Keeps the identifier from before the shuffle, by which PackSubstances later selects the
        // output.
        output.selectionUid = output.linkedUid;
        // Entries of red, green, blue and alpha; a format that stores alpha first rotates them.
        const bool alphaFirst = output.textureFormat == kTexFormatARGB32;
        // For ARGB32, red, green and blue go to entries 1, 2 and 3 and alpha to entry 0; otherwise
        // the order is unchanged.
        const int slot[4] = {alphaFirst ? 1 : 0, alphaFirst ? 2 : 1, alphaFirst ? 3 : 2, alphaFirst ? 0 : 3};
        SubstanceLinkerShuffle shuffle;
        auto set = [&](int channel, uint32_t source, uint32_t sourceChannel, float low, float high) {
            shuffle.channels[slot[channel]] = SubstanceLinkerChannel{source, sourceChannel, low, high};
        };
        const uint32_t self = output.linkedUid;
        if (output.usageMode == kTexUsageNormalmapPlain)
        {
            // Green runs from 1 down to 0, which flips it: 0.25 becomes 0.75. The ranges need the
            // levels switched on.
            for (int channel = 0; channel < 4; ++channel)
                set(channel, self, uint32_t(channel), channel == 1 ? 1.0f : 0.0f, channel == 1 ? 0.0f : 1.0f);
            shuffle.useLevels = 1;
        }
        else if (output.usageMode == kTexUsageNormalmapDXT5nm)
        {
            // The flipped green fills all three colour channels and red moves to alpha; blue is
            // dropped, as the third component of a unit normal can be rebuilt from the other two.
            for (int channel = 0; channel < 3; ++channel)
                set(channel, self, 1, 1.0f, 0.0f);
            set(3, self, 0, 0.0f, 1.0f);
            shuffle.useLevels = 1;
        }
        else
        {
            for (int channel = 0; channel < 3; ++channel)
                set(channel, self, uint32_t(channel), 0.0f, 1.0f);
            // A grey alpha source gives its one channel; the output's own alpha is its fourth.
            const bool fromSource = output.alphaSource != 0 && output.alphaSourceLinkedUid != 0;
            // Inversion also applies when the output uses its own alpha. It swaps the ends of the
            // range, and only then are levels needed, since 0 to 1 changes nothing.
            const bool inverted = output.alphaSourceIsInverted;
            set(3, fromSource ? output.alphaSourceLinkedUid : self, fromSource && output.alphaSourceIsGrayscale ? 0 : 3, inverted ? 1.0f : 0.0f,
                inverted ? 0.0f : 1.0f);
            shuffle.useLevels = inverted ? 1 : 0;
        }
        uint32_t made = 0;
        const int result = SubstanceLinkerHandleCreateOutputWithShuffling(handle, &made, LinkerFormat(output.textureFormat), output.mipmaps ? 1 : 0,
                                                                           kShuffleMode, &shuffle);
        if (result != kSubstanceKitOK)
            return result;
        // Only the output's own identifier moves on. Outputs that use it as alpha source still
        // name the one from before the shuffle, so the order of the outputs does not matter.
        output.linkedUid = made;
        // An input that changes the alpha source now changes this output too. With output 10
        // taking alpha from 11, an input that alters {11} ends with {11, 10}; the second search
        // prevents duplicates.
        if (output.alphaSource != 0)
            for (ProceduralMaterialData::Input& input : job.inputs)
                if (std::find(input.alteredOutputs.begin(), input.alteredOutputs.end(), output.alphaSourceUid) != input.alteredOutputs.end() &&
                    std::find(input.alteredOutputs.begin(), input.alteredOutputs.end(), output.uid) == input.alteredOutputs.end())
                    input.alteredOutputs.push_back(output.uid);
    }
    return kSubstanceKitOK;
}

bool CopyLinkedData(SubstanceLinkedData& record, const uint8_t* bytes, size_t size)
{
    // At least one byte is requested, so a null result means failure and not an empty link. The
    // record is left untouched in that case.
    uint8_t* copy = static_cast<uint8_t*>(malloc_internal(size == 0 ? 1 : size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (copy == nullptr)
        return false;
    if (size != 0)
        std::memcpy(copy, bytes, size);
    record.m_Bytes = copy;
    record.m_Size = size;
    // Marks the bytes as the record's own, unlike those it borrows from a package's stored block.
    record.m_OwnsBytes = true;
    return true;
}

void PackSubstances(const std::vector<ProceduralMaterialData*>& batch, SubstanceContext* kit, ProceduralLinkMessages& messages)
{
    if (batch.empty())
        return;
    // Declared before the linker and so destroyed after it; the linker's callback holds a pointer
    // to it.
    LinkSession session;
    Linker linker;
    if (!linker.Open(&session))
    {
        Report(messages, 0, "Failed to initialize substance linker");
        BreakAll(batch);
        return;
    }
    std::vector<ProceduralMaterialData*> packed;
    for (ProceduralMaterialData* job : batch)
    {
        // Jobs already broken and jobs that use baked textures are skipped without a message.
        if ((job->flags & kFlagBroken) != 0 || job->loadingBehavior == kLoadingBaked)
            continue;
        if (job->package == nullptr)
        {
            Report(messages, job->owner, "Failed to pack substance: the material has no procedural archive");
            Break(*job);
            continue;
        }
        if (PushJob(linker.Handle(), *job, kit, session, messages))
            packed.push_back(job);
    }
    session.current = nullptr;
    // Every exit from here leaves the packages unpushed for the next link.
    struct Reset
    {
        const std::vector<ProceduralMaterialData*>& batch;
        ~Reset() { ResetPackages(batch); }
    } reset{batch};
    if (packed.empty())
        return;
    // Starts from an empty selection, so outputs of a pushed package that no job uses stay out of
    // the link.
    if (SubstanceLinkerHandleSelectOutputs(linker.Handle(), kSubstanceLinkerUnselectAll, 0) != kSubstanceKitOK)
    {
        Report(messages, 0, "Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        BreakAll(packed);
        return;
    }
    // Runs backwards because a failing job is erased on the way: removing rank 1 of 3 only shifts
    // rank 2, which is done already. The test comes before the decrement, so the unsigned rank
    // stops after 0.
    for (size_t rank = packed.size(); rank-- > 0;)
    {
        ProceduralMaterialData& job = *packed[rank];
        for (const ProceduralMaterialData::Output& output : job.outputs)
        {
            const int selected = SubstanceLinkerHandleSelectOutputs(linker.Handle(), kSubstanceLinkerSelect, output.selectionUid);
            if (selected != kSubstanceKitOK)
            {
                Report(messages, job.owner, Format("Failed to pack substance (Substance_Linker_Select_Select, %d)", selected));
                Break(job);
                packed.erase(packed.begin() + std::ptrdiff_t(rank));
                break;
            }
        }
    }
    if (packed.empty())
        return;
    SubstanceLinkedData* record = SubstanceLinkedData::Create();
    if (record == nullptr)
    {
        BreakAll(packed);
        return;
    }
    ProceduralMaterialData& first = *packed[0];
    // The package files a linked block under one prototype name, so only a link of a single job
    // can be shared through it.
    const bool shared = packed.size() == 1 && (first.flags & kFlagSharePackageLink) != 0;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    // With a stored block there is nothing to link; bytes then stay null, and they are not read
    // because the block is used below.
    if (!(shared && first.package->HasLinkedData(first.prototypeName)) &&
        SubstanceLinkerHandleLink(linker.Handle(), &bytes, &size) != kSubstanceKitOK)
    {
        Report(messages, first.owner, "Failed to pack substances (substanceLinkerHandleLink)");
        BreakAll(packed);
        record->Release();
        return;
    }
    bool stored = false;
    if (shared)
    {
        // A failed save is only a warning: stored stays false and the record takes a private copy
        // instead.
        stored = first.package->HasLinkedData(first.prototypeName) || first.package->SaveLinkedData(first.prototypeName, bytes, size);
        if (stored)
        {
            const SubstancePackageData::LinkedBlock& block = first.package->GetLinkedData(first.prototypeName);
            record->m_Bytes = block.bytes;
            record->m_Size = block.size;
        }
        else
            Report(messages, first.owner, Format("Failed to save SBSBIN data for material %s", first.prototypeName.c_str()), true);
    }
    if (!stored && !CopyLinkedData(*record, bytes, size))
    {
        Report(messages, first.owner, "Could not allocate memory for Substance linked data");
        BreakAll(packed);
        record->Release();
        return;
    }
    // From here on only the record's bytes are read, so the linker can be released before the
    // handle is opened.
    linker.Close();
    if (SubstanceHandleInit(&record->m_Handle, kit, record->m_Bytes, record->m_Size) != kSubstanceKitOK)
    {
        // Cleared so that releasing the record does not meet whatever the failed call left there.
        record->m_Handle = nullptr;
        Report(messages, first.owner, "Failed to pack substances (substanceHandleInit)");
        BreakAll(packed);
        record->Release();
        return;
    }
    for (ProceduralMaterialData* job : packed)
    {
        // A job that lacks an input is broken on its own and takes no reference; the rest still
        // receive the record.
        if (!FindInputIndices(*job, record->m_Handle, messages))
            continue;
        // Each job holds one reference and counts as one pending integration, matching the flag
        // set on it below. Its previous record is released once the new one is retained.
        record->Retain();
        record->m_PendingIntegrations.fetch_add(1);
        if (job->linked != nullptr)
            job->linked->Release();
        job->linked = record;
        job->flags |= kFlagLinkPending;
    }
    // Gives up the reference held since creation, leaving the record to the jobs that took it.
    record->Release();
}
