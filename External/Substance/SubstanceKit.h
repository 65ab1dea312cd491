#pragma once

// The procedural-texture kit: a context carries the engine's callbacks; a handle is made from the
// bytes of one linked graph (SubstanceGraph.h), takes input values by index and computes every
// output of the graph when started, each from the values of its own group's inputs, calling the
// context's output callback once per output before the start returns. Each call returns 0 on success and a nonzero kit error otherwise.

#include <cstddef>
#include <cstdint>

struct SubstanceContext;
struct SubstanceHandle;

const unsigned kSubstanceKitVersion = 0x10004;
const size_t kSubstanceHardwareRecordSize = 88;
const int kSubstanceHardwareCoreCount = 32;
const size_t kSubstanceHardwareCoresOffset = 4;     // one usage byte per core
const size_t kSubstanceHardwareBudgetOffset = 68;   // 32-bit budget in bytes, 0 for no limit

enum SubstanceKitError
{
    kSubstanceKitOK = 0,
    kSubstanceKitInvalidArgument = 1,
    kSubstanceKitBadVersion = 2,
    kSubstanceKitBadGraph = 3,
    kSubstanceKitOutOfRange = 4,
    kSubstanceKitOutOfMemory = 5,
    kSubstanceKitRefused = 6
};

// Context callbacks by index.
enum SubstanceCallbackIndex
{
    kSubstanceCallbackOutputCompleted = 2,
    kSubstanceCallbackRaiseBudget = 3,
    kSubstanceCallbackMalloc = 5,
    kSubstanceCallbackFree = 6,
    kSubstanceCallbackTextureInput = 9,
    kSubstanceCallbackNothing = 10
};

// One computed output: tightly packed RGBA bytes of every level, largest first, in memory the
// context's allocator gave; the receiver frees the pixels through the same allocator.
struct SubstanceOutputImage
{
    uint8_t* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;        // 0: RGBA, 8 bits a channel
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0;
};

// The image of a texture input as the engine fills it, tightly packed rows in the format the
// kit asks for (the graph input's image format, SubstanceGraph.h); 16-bit channels little-endian.
struct SubstanceTextureInputImage
{
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    uint8_t format = 0;
};

struct SubstanceOutputDescription
{
    uint32_t outputId = 0;          // the output's UID
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mipCount = 0;
    uint8_t format = 0;             // the linker's output format
};

struct SubstanceInputDescription
{
    uint32_t inputId = 0;           // the input's UID
    uint32_t type = 0;              // SubstanceGraphInputType
};

typedef void  (*SubstanceOutputCompletedFunction)(SubstanceHandle* handle, unsigned outputIndex, void* userData);
typedef void  (*SubstanceRaiseBudgetFunction)(SubstanceHandle* handle, void* userData);
typedef void* (*SubstanceMallocFunction)(size_t size, size_t alignment);
typedef void  (*SubstanceFreeFunction)(void* memory);
typedef void  (*SubstanceTextureInputFunction)(SubstanceHandle* handle, void* userData, unsigned inputIndex,
                                               SubstanceTextureInputImage* image);

int SubstanceContextInit(SubstanceContext** context, void* userData, unsigned version, unsigned options);
int SubstanceContextSetCallback(SubstanceContext* context, unsigned index, void* function);
int SubstanceContextRelease(SubstanceContext* context);

int SubstanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const uint8_t* linkedBytes, size_t size);
int SubstanceHandleRelease(SubstanceHandle* handle);
int SubstanceHandleSetHardwareResources(SubstanceHandle* handle, unsigned flags, const uint8_t* record, size_t recordSize);
// The last record set (zeros before any); for the engine's own checks.
const uint8_t* SubstanceHandleGetHardwareResources(const SubstanceHandle* handle);
const unsigned kSubstanceInputHint = 2048;
// Flags 0: the value (four floats) for the input; kSubstanceInputHint: a hint that the input will
// change (the value is not read and may be null).
int SubstanceHandlePushInputValue(SubstanceHandle* handle, unsigned inputIndex, const float value[4], unsigned flags = 0);
int SubstanceHandleGetInputDescription(const SubstanceHandle* handle, unsigned inputIndex, SubstanceInputDescription* description);
int SubstanceHandleGetOutputDescription(const SubstanceHandle* handle, unsigned outputIndex, SubstanceOutputDescription* description);
unsigned SubstanceHandleGetInputCount(const SubstanceHandle* handle);
unsigned SubstanceHandleGetOutputCount(const SubstanceHandle* handle);
// Outputs of these UIDs (flags 2) are the ones the next start computes; a UID the graph lacks is
// refused and leaves the selection as it was.
int SubstanceHandleSelectOutputs(SubstanceHandle* handle, unsigned flags, const uint32_t* outputIds, unsigned count);
// Computes the selected outputs, or every output when none were selected since the last start,
// asking texture inputs through callback 9 first; with a budget below the bytes of those outputs
// it calls callback 3 once before computing.
int SubstanceHandleStart(SubstanceHandle* handle, unsigned flags);
// Moves the computed output of that UID into the image (count must be 1); the image then owns it.
int SubstanceHandleGetOutputs(SubstanceHandle* handle, unsigned flags, uint32_t outputId, unsigned count, SubstanceOutputImage* image);

// Refusals a caller can ask of the kit, to see how the engine copes with a kit that fails.
enum SubstanceKitCall
{
    kSubstanceKitCallHandleInit = 1 << 0,
    kSubstanceKitCallStart = 1 << 1,
    kSubstanceKitCallGetOutputs = 1 << 2,
    kSubstanceKitCallHardwareResources = 1 << 3,
    kSubstanceKitCallSelectOutputs = 1 << 4,
    kSubstanceKitCallPushInput = 1 << 5
};
void SubstanceKitSetRefusedCalls(unsigned calls);   // a mask of SubstanceKitCall; 0 refuses nothing
unsigned SubstanceKitGetStartCount();               // computations started since the process began
unsigned SubstanceKitGetComputedOutputCount();      // outputs computed since the process began
unsigned SubstanceKitGetValuePushCount();           // input values pushed since the process began
unsigned SubstanceKitGetHintPushCount();            // input hints pushed since the process began
