/*
 * Turns the bytes of a linked graph into pixel buffers. A context holds the engine's callbacks,
 * and a handle made from it holds one graph, its input values and its finished images. The memory
 * callbacks must be set before a handle can be made; values pushed into the handle stay there and
 * feed each later start. A start sums the inputs of each group into a seed, generates the wanted
 * outputs and keeps them by UID until they are fetched, replaced or freed with the handle. The
 * refusal mask and the counters are shared by every handle in the process.
 */
#include "External/Substance/SubstanceKit.h"

#include "External/Substance/SubstanceGraph.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <new>

// The callbacks stay null until set. Handles keep a plain pointer to their context and read these
// fields at each use, so a callback replaced later also takes effect for handles that already
// exist.
struct SubstanceContext
{
    void* userData = nullptr;
    SubstanceOutputCompletedFunction outputCompleted = nullptr;
    SubstanceRaiseBudgetFunction raiseBudget = nullptr;
    SubstanceMallocFunction allocate = nullptr;
    SubstanceFreeFunction release = nullptr;
    SubstanceTextureInputFunction textureInput = nullptr;
};

// Owns the pixels in computed but only borrows the context, which must outlive it because
// releasing the pixels goes through the context's free callback.
struct SubstanceHandle
{
    SubstanceContext* context = nullptr;
    SubstanceGraph graph;
    std::vector<float> values;                      // four per input
    uint8_t hardware[kSubstanceHardwareRecordSize] = {};
    // Keyed by output UID. An entry whose pixels are null has been handed to a caller and is no
    // longer the handle's to free.
    std::map<uint32_t, SubstanceOutputImage> computed;
    std::vector<uint32_t> selected;                 // UIDs for the next start; empty: all
};

namespace
{
std::atomic<unsigned> gRefusedCalls(0);
std::atomic<unsigned> gStartCount(0);
std::atomic<unsigned> gComputedOutputCount(0);
std::atomic<unsigned> gValuePushCount(0);
std::atomic<unsigned> gHintPushCount(0);

bool Refused(SubstanceKitCall call)
{
    return (gRefusedCalls.load() & unsigned(call)) != 0;
}

int ComponentCount(uint32_t type)
{
    switch (type)
    {
        case kSubstanceGraphFloat1: case kSubstanceGraphInteger1: return 1;
        case kSubstanceGraphFloat2: return 2;
        case kSubstanceGraphFloat3: return 3;
        case kSubstanceGraphFloat4: return 4;
        default: return 0;
    }
}

void FreeComputed(SubstanceHandle& handle)
{
    for (auto& entry : handle.computed)
        if (entry.second.pixels != nullptr)
            handle.context->release(entry.second.pixels);
    handle.computed.clear();
}

uint32_t Budget(const SubstanceHandle& handle)
{
    uint32_t budget = 0;
    std::memcpy(&budget, handle.hardware + kSubstanceHardwareBudgetOffset, sizeof(budget));
    return budget;
}

// The sum of each group's inputs, by group.
std::map<uint32_t, double> ComponentSums(SubstanceHandle& handle)
{
    std::map<uint32_t, double> sums;
    for (size_t index = 0; index < handle.graph.inputs.size(); ++index)
    {
        const uint32_t type = handle.graph.inputs[index].type;
        if (type == kSubstanceGraphImage)
        {
            // Starts with null pixels and zero size, so with no callback, or one that fills
            // nothing in, the image adds nothing to its group. The callback may change the format,
            // and the value it leaves decides whether 8 or 16 bits are read below.
            SubstanceTextureInputImage image;
            image.format = handle.graph.inputs[index].format;
            if (handle.context->textureInput != nullptr)
                handle.context->textureInput(&handle, handle.context->userData, unsigned(index), &image);
            // The first channel of the first texel, at 8 or 16 bits.
            if (image.pixels != nullptr && image.width > 0 && image.height > 0)
                sums[handle.graph.inputs[index].group] += (image.format & 16) != 0 ? (image.pixels[0] | image.pixels[1] << 8) / 65535.0
                                                                                  : image.pixels[0] / 255.0;
            continue;
        }
        // A new group starts at 0. A Float2 holding 0.25, 0.5, 9, 9 adds 0.75, because the floats
        // past its type's count are left out.
        double& sum = sums[handle.graph.inputs[index].group];
        for (int component = 0; component < ComponentCount(type); ++component)
            sum += handle.values[index * 4 + size_t(component)];
    }
    return sums;
}
}

int SubstanceContextInit(SubstanceContext** context, void* userData, unsigned version, unsigned options)
{
    if (context == nullptr || options != 0)
        return kSubstanceKitInvalidArgument;
    if (version != kSubstanceKitVersion)
        return kSubstanceKitBadVersion;
    SubstanceContext* made = new (std::nothrow) SubstanceContext;
    if (made == nullptr)
        return kSubstanceKitOutOfMemory;
    made->userData = userData;
    *context = made;
    return kSubstanceKitOK;
}

int SubstanceContextSetCallback(SubstanceContext* context, unsigned index, void* function)
{
    if (context == nullptr)
        return kSubstanceKitInvalidArgument;
    // The index decides which signature the pointer is cast back to, so the function passed must
    // have exactly that type. A null pointer clears the callback.
    switch (index)
    {
        case kSubstanceCallbackOutputCompleted: context->outputCompleted = reinterpret_cast<SubstanceOutputCompletedFunction>(function); break;
        case kSubstanceCallbackRaiseBudget: context->raiseBudget = reinterpret_cast<SubstanceRaiseBudgetFunction>(function); break;
        case kSubstanceCallbackMalloc: context->allocate = reinterpret_cast<SubstanceMallocFunction>(function); break;
        case kSubstanceCallbackFree: context->release = reinterpret_cast<SubstanceFreeFunction>(function); break;
        case kSubstanceCallbackTextureInput: context->textureInput = reinterpret_cast<SubstanceTextureInputFunction>(function); break;
        case kSubstanceCallbackNothing: break;
        default: return kSubstanceKitOutOfRange;
    }
    return kSubstanceKitOK;
}

int SubstanceContextRelease(SubstanceContext* context)
{
    if (context == nullptr)
        return kSubstanceKitInvalidArgument;
    delete context;
    return kSubstanceKitOK;
}

int SubstanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const uint8_t* linkedBytes, size_t size)
{
    // Both memory callbacks are demanded here because a start and the release of pixels call them
    // without checking again.
    if (handle == nullptr || context == nullptr || context->allocate == nullptr || context->release == nullptr)
        return kSubstanceKitInvalidArgument;
    if (Refused(kSubstanceKitCallHandleInit))
        return kSubstanceKitRefused;
    SubstanceGraph graph;
    if (!ReadSubstanceGraph(linkedBytes, size, graph))
        return kSubstanceKitBadGraph;
    SubstanceHandle* made = new (std::nothrow) SubstanceHandle;
    if (made == nullptr)
        return kSubstanceKitOutOfMemory;
    made->context = context;
    made->graph = graph;
    // Four slots per input whatever its type, so the values of input i begin at i * 4. An input
    // that is never pushed counts as 0.
    made->values.assign(graph.inputs.size() * 4, 0.0f);
    *handle = made;
    return kSubstanceKitOK;
}

int SubstanceHandleRelease(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kSubstanceKitInvalidArgument;
    FreeComputed(*handle);
    delete handle;
    return kSubstanceKitOK;
}

int SubstanceHandleSetHardwareResources(SubstanceHandle* handle, unsigned flags, const uint8_t* record, size_t recordSize)
{
    if (handle == nullptr || record == nullptr || flags != 0 || recordSize != kSubstanceHardwareRecordSize)
        return kSubstanceKitInvalidArgument;
    if (Refused(kSubstanceKitCallHardwareResources))
        return kSubstanceKitRefused;
    std::memcpy(handle->hardware, record, kSubstanceHardwareRecordSize);
    return kSubstanceKitOK;
}

const uint8_t* SubstanceHandleGetHardwareResources(const SubstanceHandle* handle)
{
    return handle != nullptr ? handle->hardware : nullptr;
}

int SubstanceHandlePushInputValue(SubstanceHandle* handle, unsigned inputIndex, const float value[4], unsigned flags)
{
    if (handle == nullptr || (flags != 0 && flags != kSubstanceInputHint) || (flags == 0 && value == nullptr))
        return kSubstanceKitInvalidArgument;
    if (inputIndex >= handle->graph.inputs.size() || (flags == 0 && handle->graph.inputs[inputIndex].type == kSubstanceGraphImage))
        return kSubstanceKitOutOfRange;
    if (Refused(kSubstanceKitCallPushInput))
        return kSubstanceKitRefused;
    if (flags == kSubstanceInputHint)
    {
        ++gHintPushCount;
        return kSubstanceKitOK;
    }
    ++gValuePushCount;
    // The four floats are copied for every type, so the caller's array needs all four even for a
    // single float.
    std::memcpy(&handle->values[size_t(inputIndex) * 4], value, 4 * sizeof(float));
    return kSubstanceKitOK;
}

int SubstanceHandleGetInputDescription(const SubstanceHandle* handle, unsigned inputIndex, SubstanceInputDescription* description)
{
    if (handle == nullptr || description == nullptr)
        return kSubstanceKitInvalidArgument;
    if (inputIndex >= handle->graph.inputs.size())
        return kSubstanceKitOutOfRange;
    description->inputId = handle->graph.inputs[inputIndex].uid;
    description->type = handle->graph.inputs[inputIndex].type;
    return kSubstanceKitOK;
}

int SubstanceHandleGetOutputDescription(const SubstanceHandle* handle, unsigned outputIndex, SubstanceOutputDescription* description)
{
    if (handle == nullptr || description == nullptr)
        return kSubstanceKitInvalidArgument;
    if (outputIndex >= handle->graph.outputs.size())
        return kSubstanceKitOutOfRange;
    const SubstanceGraphOutput& output = handle->graph.outputs[outputIndex];
    description->outputId = output.uid;
    description->width = output.width;
    description->height = output.height;
    description->mipCount = uint8_t(SubstanceMipCount(output.width, output.height, output.mipmaps));
    description->format = output.format;
    return kSubstanceKitOK;
}

unsigned SubstanceHandleGetInputCount(const SubstanceHandle* handle)
{
    return handle != nullptr ? unsigned(handle->graph.inputs.size()) : 0u;
}

unsigned SubstanceHandleGetOutputCount(const SubstanceHandle* handle)
{
    return handle != nullptr ? unsigned(handle->graph.outputs.size()) : 0u;
}

int SubstanceHandleStart(SubstanceHandle* handle, unsigned flags)
{
    if (handle == nullptr || flags != 0)
        return kSubstanceKitInvalidArgument;
    if (Refused(kSubstanceKitCallStart))
        return kSubstanceKitRefused;
    ++gStartCount;
    // Results of the last start that nobody fetched are freed here, so fetch them before starting
    // again.
    FreeComputed(*handle);
    SubstanceContext& context = *handle->context;
    std::vector<uint32_t> selected;
    // The swap empties the handle's selection at once, so it is used up even if this start later
    // runs out of memory.
    selected.swap(handle->selected);
    auto wanted = [&selected](const SubstanceGraphOutput& output) {
        return selected.empty() || std::find(selected.begin(), selected.end(), output.uid) != selected.end();
    };
    // Bytes of the wanted outputs only. One 8 x 8 output without mipmaps needs 8 * 8 * 4 = 256, so
    // a budget of 100 triggers the callback and one of 256 does not.
    size_t needed = 0;
    for (const SubstanceGraphOutput& output : handle->graph.outputs)
        if (wanted(output))
            needed += SubstanceOutputByteCount(output.width, output.height, SubstanceMipCount(output.width, output.height, output.mipmaps));
    const uint32_t budget = Budget(*handle);
    // The budget is not read again afterwards: the callback is a notice, and the outputs are
    // computed whether or not it raised the limit.
    if (budget != 0 && needed > budget && context.raiseBudget != nullptr)
        context.raiseBudget(handle, context.userData);
    // Gathered once before the loop, so a texture input is asked for once per start however many
    // outputs its group has, and also when none of them is selected.
    const std::map<uint32_t, double> sums = ComponentSums(*handle);
    for (size_t index = 0; index < handle->graph.outputs.size(); ++index)
    {
        const SubstanceGraphOutput& output = handle->graph.outputs[index];
        if (!wanted(output))
            continue;
        ++gComputedOutputCount;
        SubstanceOutputImage image;
        image.width = output.width;
        image.height = output.height;
        image.mipCount = uint8_t(SubstanceMipCount(output.width, output.height, output.mipmaps));
        image.pixels = static_cast<uint8_t*>(context.allocate(SubstanceOutputByteCount(output.width, output.height, image.mipCount), 16));
        if (image.pixels == nullptr)
        {
            // All or nothing: outputs finished earlier in this start are freed too, except those a
            // callback has already taken.
            FreeComputed(*handle);
            return kSubstanceKitOutOfMemory;
        }
        // An output whose group has no inputs gets a sum of 0, hence seed 0.
        const auto sum = sums.find(output.group);
        GenerateLinkedSubstanceOutput(SubstanceGeneratorSeed(sum != sums.end() ? sum->second : 0.0), output, image.mipCount, image.pixels);
        // A second output with the same UID replaces the first, whose pixels must be released or
        // they would leak.
        SubstanceOutputImage& slot = handle->computed[output.uid];
        if (slot.pixels != nullptr)
            context.release(slot.pixels);
        slot = image;
        // Called after the image is stored, so the callback can already fetch it from inside the
        // start. The index is the output's place in the graph, not in the selection.
        if (context.outputCompleted != nullptr)
            context.outputCompleted(handle, unsigned(index), context.userData);
    }
    return kSubstanceKitOK;
}

int SubstanceHandleSelectOutputs(SubstanceHandle* handle, unsigned flags, const uint32_t* outputIds, unsigned count)
{
    // Null with a count of 0 is allowed and clears the selection, which makes the next start
    // compute everything.
    if (handle == nullptr || flags != 2 || (outputIds == nullptr && count != 0))
        return kSubstanceKitInvalidArgument;
    if (Refused(kSubstanceKitCallSelectOutputs))
        return kSubstanceKitRefused;
    // Every UID is checked before anything is stored, which keeps the old selection whole when one
    // is unknown.
    for (unsigned index = 0; index < count; ++index)
        if (std::none_of(handle->graph.outputs.begin(), handle->graph.outputs.end(),
                         [id = outputIds[index]](const SubstanceGraphOutput& output) { return output.uid == id; }))
            return kSubstanceKitOutOfRange;
    handle->selected.assign(outputIds, outputIds + count);
    return kSubstanceKitOK;
}

int SubstanceHandleGetOutputs(SubstanceHandle* handle, unsigned flags, uint32_t outputId, unsigned count, SubstanceOutputImage* image)
{
    if (handle == nullptr || image == nullptr || count != 1 || flags != 2)
        return kSubstanceKitInvalidArgument;
    if (Refused(kSubstanceKitCallGetOutputs))
        return kSubstanceKitRefused;
    // A UID the graph lacks, one left out of the last selection and one already fetched all give
    // the same error.
    auto found = handle->computed.find(outputId);
    if (found == handle->computed.end() || found->second.pixels == nullptr)
        return kSubstanceKitOutOfRange;
    *image = found->second;
    // Gives up ownership; with the pointer kept, the next start or the handle's release would free
    // memory the receiver holds.
    found->second.pixels = nullptr;
    return kSubstanceKitOK;
}

void SubstanceKitSetRefusedCalls(unsigned calls)
{
    gRefusedCalls.store(calls);
}

// Refused or invalid starts are not counted. Nothing here sets the counters back, so compare
// readings from before and after.
unsigned SubstanceKitGetStartCount()
{
    return gStartCount.load();
}

unsigned SubstanceKitGetComputedOutputCount()
{
    return gComputedOutputCount.load();
}

unsigned SubstanceKitGetValuePushCount()
{
    return gValuePushCount.load();
}

unsigned SubstanceKitGetHintPushCount()
{
    return gHintPushCount.load();
}
