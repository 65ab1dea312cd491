/*
 * Packages pushed into a handle become numbered instances with UIDs of their own, and a link turns
 * the chosen outputs of those instances into the bytes of one graph. A push fills the handle's
 * input list and output map, shuffling adds outputs to that map, and the constant and selection
 * calls record UIDs for the link to read. Those calls can therefore name only what earlier calls
 * created. A handle points at its context for the renumbering callback, so the context must stay
 * alive while packages are pushed. The refusal mask and the counters are shared by the whole
 * process.
 */
#include "External/Substance/SubstanceLinker.h"

#include "External/Substance/SubstanceKit.h"
#include "External/Substance/SubstancePackage.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <set>
#include <vector>

// Settings for the handles made from it: one callback and the user pointer handed back to it. A
// null callback means renumbering goes unreported.
struct SubstanceLinkerContext
{
    SubstanceLinkerIdentifierFunction identifierChange = nullptr;
    void* userData = nullptr;
};

struct SubstanceLinkerHandle
{
    struct Output
    {
        SubstanceGraphOutput graph;     // uid, size; channels[i].source the generator's UID
        uint32_t generatorUid = 0;      // the UID the package gave it
        uint32_t shuffledFrom = 0;      // of a shuffled output: the output its red entry reads
        std::vector<uint32_t> shuffles; // of an instance's output: those made from it
    };

    // Not owned: releasing the handle leaves the context alone, and several handles may share one.
    SubstanceLinkerContext* context = nullptr;
    std::vector<SubstanceGraphInput> inputs;        // every instance's, group = instance
    std::map<uint32_t, Output> outputs;             // by current UID
    std::set<uint32_t> used;                        // every UID given out
    // UIDs of inputs the link leaves out; the inputs themselves stay in the list above.
    std::set<uint32_t> constants;
    // In order of selection, without duplicates; when empty, the link falls back on all the
    // instances' outputs.
    std::vector<uint32_t> selected;
    // The next group number. It runs on across pushes, so a package of two prototypes gets groups
    // 0 and 1 first, then 2 and 3.
    uint32_t instances = 0;
    std::vector<uint8_t> linked;
};

namespace
{
std::atomic<unsigned> gRefusedLinkerCalls(0);
std::atomic<unsigned> gLinkerPushCount(0);
std::atomic<unsigned> gLinkerLinkCount(0);

// Callers ask this before changing anything, so a refused call leaves the handle as it was.
bool LinkerRefused(SubstanceLinkerCall call)
{
    return (gRefusedLinkerCalls.load() & unsigned(call)) != 0;
}

// One past the highest UID in use, not the lowest gap: with 11, 12, 21, 22 and 23 taken it gives
// 24. It reserves nothing, so the caller has to insert the result before asking again.
uint32_t FreeUid(const SubstanceLinkerHandle& handle)
{
    return handle.used.empty() ? 1u : *handle.used.rbegin() + 1u;
}

// The UID itself when it is free, else a new one, reported to the context's callback.
uint32_t TakeUid(SubstanceLinkerHandle& handle, uint32_t uid, unsigned kind)
{
    // Inputs and outputs draw on this one set, so an input can also lose its UID to an earlier
    // output.
    if (handle.used.count(uid) == 0)
    {
        handle.used.insert(uid);
        return uid;
    }
    const uint32_t renumbered = FreeUid(handle);
    handle.used.insert(renumbered);
    if (handle.context->identifierChange != nullptr)
        handle.context->identifierChange(handle.context->userData, kind, uid, renumbered);
    return renumbered;
}

// The accepted formats are separate values, not a range: 5 is refused though it lies between
// accepted ones.
bool KnownFormat(unsigned format)
{
    return format == kSubstanceLinkerFormatRaw || format == kSubstanceLinkerFormatBlocks8 || format == kSubstanceLinkerFormatPVRTC ||
           format == kSubstanceLinkerFormatETC || format == kSubstanceLinkerFormatBlocks16;
}
}

int SubstanceLinkerContextInit(SubstanceLinkerContext** context, unsigned version, unsigned engine)
{
    if (context == nullptr)
        return kSubstanceKitInvalidArgument;
    // Both numbers must match exactly; a newer value is refused like an older one.
    if (version != kSubstanceLinkerVersion || engine != kSubstanceLinkerEngine)
        return kSubstanceKitBadVersion;
    if (LinkerRefused(kSubstanceLinkerCallContextInit))
        return kSubstanceKitRefused;
    SubstanceLinkerContext* made = new (std::nothrow) SubstanceLinkerContext;
    if (made == nullptr)
        return kSubstanceKitOutOfMemory;
    *context = made;
    return kSubstanceKitOK;
}

int SubstanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* function, void* userData)
{
    if (context == nullptr)
        return kSubstanceKitInvalidArgument;
    if (kind != kSubstanceLinkerCallbackIdentifierChange)
        return kSubstanceKitOutOfRange;
    context->identifierChange = reinterpret_cast<SubstanceLinkerIdentifierFunction>(function);
    context->userData = userData;
    return kSubstanceKitOK;
}

int SubstanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    if (context == nullptr)
        return kSubstanceKitInvalidArgument;
    delete context;
    return kSubstanceKitOK;
}

int SubstanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceKitInvalidArgument;
    SubstanceLinkerHandle* made = new (std::nothrow) SubstanceLinkerHandle;
    if (made == nullptr)
        return kSubstanceKitOutOfMemory;
    made->context = context;
    *handle = made;
    return kSubstanceKitOK;
}

int SubstanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceKitInvalidArgument;
    delete handle;
    return kSubstanceKitOK;
}

int SubstanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const uint8_t* bytes, size_t size)
{
    if (handle == nullptr)
        return kSubstanceKitInvalidArgument;
    if (LinkerRefused(kSubstanceLinkerCallPush))
        return kSubstanceKitRefused;
    // The package is parsed and its outputs counted before the handle changes, so damaged bytes or
    // too many outputs leave no half-pushed instance behind.
    SubstancePackage package;
    if (!ReadSubstancePackage(bytes, size, package))
        return kSubstanceKitBadGraph;
    // Shuffled outputs count towards the limit too, since they sit in the same map.
    size_t outputCount = handle->outputs.size();
    for (const SubstancePackagePrototype& prototype : package.prototypes)
        outputCount += prototype.outputs.size();
    if (outputCount > kSubstanceGraphMaxEntries * kSubstancePackageMaxPrototypes)
        return kSubstanceKitOutOfRange;
    ++gLinkerPushCount;
    for (const SubstancePackagePrototype& prototype : package.prototypes)
    {
        const uint32_t group = handle->instances++;
        // Inputs take their UIDs before the outputs of the same prototype, which fixes the order
        // of new numbers and of callbacks.
        for (const SubstanceGraphInput& input : prototype.inputs)
            handle->inputs.push_back(SubstanceGraphInput{TakeUid(*handle, input.uid, kSubstanceLinkerInputIdentifier), input.type, group, input.format});
        for (const SubstanceGraphOutput& output : prototype.outputs)
        {
            SubstanceLinkerHandle::Output made;
            made.graph = output;
            made.graph.uid = TakeUid(*handle, output.uid, kSubstanceLinkerOutputIdentifier);
            made.graph.group = group;
            // The package's UID is kept beside the current one: a second instance's output 21 may
            // be known as 25, yet its channels still name source 21.
            made.generatorUid = output.uid;
            for (SubstanceGraphChannel& channel : made.graph.channels)
                channel.source = output.uid;
            handle->outputs[made.graph.uid] = made;
        }
    }
    return kSubstanceKitOK;
}

int SubstanceLinkerHandleCreateOutputWithShuffling(SubstanceLinkerHandle* handle, uint32_t* outputUid, unsigned format,
                                                   unsigned mipmaps, unsigned mode, const SubstanceLinkerShuffle* shuffle)
{
    // Mipmaps and useLevels are flags passed as numbers, so only 0 and 1 are accepted.
    if (handle == nullptr || outputUid == nullptr || shuffle == nullptr || mode != 2 || mipmaps > 1 || shuffle->useLevels > 1)
        return kSubstanceKitInvalidArgument;
    if (!KnownFormat(format))
        return kSubstanceKitOutOfRange;
    if (LinkerRefused(kSubstanceLinkerCallShuffle))
        return kSubstanceKitRefused;
    SubstanceLinkerHandle::Output made;
    for (int entry = 0; entry < 4; ++entry)
    {
        const SubstanceLinkerChannel& channel = shuffle->channels[entry];
        auto source = handle->outputs.find(channel.output);
        // Sources must be instances' outputs: a shuffled one has a nonzero shuffledFrom and cannot
        // feed another.
        if (source == handle->outputs.end() || source->second.shuffledFrom != 0 || channel.channel > 3)
            return kSubstanceKitOutOfRange;
        // Red's source lends its whole graph record, so size and group come from it; the four
        // copied channels are then replaced one by one.
        if (entry == 0)
            made.graph = source->second.graph;
        made.graph.channels[entry] = SubstanceGraphChannel{source->second.generatorUid, uint8_t(channel.channel), channel.levelLow, channel.levelHigh};
    }
    made.graph.mipmaps = mipmaps == 1;
    made.graph.levels = shuffle->useLevels == 1;
    made.graph.format = uint8_t(format);
    made.shuffledFrom = shuffle->channels[0].output;
    made.graph.uid = FreeUid(*handle);
    // Recorded at the red source alone, so selecting the source of green, blue or alpha does not
    // bring this output in. The entry exists, as the loop above found it.
    handle->outputs[made.shuffledFrom].shuffles.push_back(made.graph.uid);
    handle->used.insert(made.graph.uid);
    handle->outputs[made.graph.uid] = made;
    *outputUid = made.graph.uid;
    return kSubstanceKitOK;
}

int SubstanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUid, const int32_t value[4])
{
    if (handle == nullptr || value == nullptr)
        return kSubstanceKitInvalidArgument;
    if (std::none_of(handle->inputs.begin(), handle->inputs.end(), [inputUid](const SubstanceGraphInput& input) { return input.uid == inputUid; }))
        return kSubstanceKitOutOfRange;
    if (LinkerRefused(kSubstanceLinkerCallConstant))
        return kSubstanceKitRefused;
    handle->constants.insert(inputUid);
    return kSubstanceKitOK;
}

int SubstanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, uint32_t outputUid)
{
    if (handle == nullptr || (mode != kSubstanceLinkerSelect && mode != kSubstanceLinkerUnselectAll))
        return kSubstanceKitInvalidArgument;
    if (mode == kSubstanceLinkerUnselectAll)
    {
        if (outputUid != 0)
            return kSubstanceKitInvalidArgument;
        if (LinkerRefused(kSubstanceLinkerCallUnselect))
            return kSubstanceKitRefused;
        handle->selected.clear();
        return kSubstanceKitOK;
    }
    // The map holds shuffled outputs as well, so one of them can be selected by its own UID.
    if (handle->outputs.count(outputUid) == 0)
        return kSubstanceKitOutOfRange;
    if (LinkerRefused(kSubstanceLinkerCallSelect))
        return kSubstanceKitRefused;
    // A repeat keeps its first position, since the order of selection becomes the order of the
    // linked outputs.
    if (std::find(handle->selected.begin(), handle->selected.end(), outputUid) == handle->selected.end())
        handle->selected.push_back(outputUid);
    return kSubstanceKitOK;
}

int SubstanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** bytes, size_t* size)
{
    if (handle == nullptr || bytes == nullptr || size == nullptr)
        return kSubstanceKitInvalidArgument;
    if (LinkerRefused(kSubstanceLinkerCallLink))
        return kSubstanceKitRefused;
    // A copy, so that the fallback below does not turn into a lasting selection.
    std::vector<uint32_t> selection = handle->selected;
    // The map is walked by rising UID. Shuffled outputs are passed over because the expansion
    // below reaches them through their red source.
    if (selection.empty())
        for (const auto& entry : handle->outputs)
            if (entry.second.shuffledFrom == 0)
                selection.push_back(entry.first);
    if (selection.empty())
        return kSubstanceKitOutOfRange;
    SubstanceGraph graph;
    // Inputs go in by order of push, even those of instances with no selected output.
    for (const SubstanceGraphInput& input : handle->inputs)
        if (handle->constants.count(input.uid) == 0)
            graph.inputs.push_back(input);
    // Checked after the constants are dropped, so fixing inputs can bring a handle back under the
    // limit.
    if (graph.inputs.size() > kSubstanceGraphMaxEntries)
        return kSubstanceKitOutOfRange;
    std::vector<uint32_t> linked;
    for (uint32_t uid : selection)
    {
        const SubstanceLinkerHandle::Output& output = handle->outputs[uid];
        // A source with shuffled outputs is replaced by them: with 24 made from 21, selecting 21
        // links 24 and not 21. A shuffled output has no list of its own and links as itself.
        const std::vector<uint32_t> made = output.shuffles.empty() ? std::vector<uint32_t>{uid} : output.shuffles;
        // Selecting both 21 and 24 would name 24 twice; it is linked once, at its first place.
        for (uint32_t each : made)
            if (std::find(linked.begin(), linked.end(), each) == linked.end())
                linked.push_back(each);
    }
    if (linked.size() > kSubstanceGraphMaxEntries)
        return kSubstanceKitOutOfRange;
    for (uint32_t uid : linked)
        graph.outputs.push_back(handle->outputs[uid].graph);
    ++gLinkerLinkCount;
    // Replacing the vector ends the pointers given out by an earlier link. A link that failed
    // above leaves those earlier bytes in place.
    handle->linked = WriteSubstanceGraph(graph);
    *bytes = handle->linked.data();
    *size = handle->linked.size();
    return kSubstanceKitOK;
}

// Replaces the whole mask; bits set by an earlier call do not add up.
void SubstanceLinkerSetRefusedCalls(unsigned calls)
{
    gRefusedLinkerCalls.store(calls);
}

unsigned SubstanceLinkerGetPushCount()
{
    return gLinkerPushCount.load();
}

unsigned SubstanceLinkerGetLinkCount()
{
    return gLinkerLinkCount.load();
}
