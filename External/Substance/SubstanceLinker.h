#pragma once

// The procedural-texture kit's linker: a handle takes packages (SubstancePackage.h), makes one
// instance of every prototype of a package at each push, creates shuffled outputs from the
// instances' outputs, bakes constant inputs and links the selected outputs into the bytes of one
// linked graph (SubstanceGraph.h), each instance a group of its own. A push whose UIDs are taken
// already by an earlier instance gives them new ones and reports each change through the
// identifier-change callback. Each call returns 0 on success and a SubstanceKitError otherwise.

#include <cstddef>
#include <cstdint>

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;

const unsigned kSubstanceLinkerVersion = 0x10001;
const unsigned kSubstanceLinkerEngine = 19;
const unsigned kSubstanceLinkerCallbackIdentifierChange = 4;

enum SubstanceLinkerIdentifierKind
{
    kSubstanceLinkerOutputIdentifier = 0,
    kSubstanceLinkerInputIdentifier = 1
};

// Output formats of a shuffled output; the kit's images are RGBA bytes whatever the format.
enum SubstanceLinkerFormat
{
    kSubstanceLinkerFormatRaw = 0,
    kSubstanceLinkerFormatBlocks8 = 1,      // blocks of 8 bytes
    kSubstanceLinkerFormatPVRTC = 7,
    kSubstanceLinkerFormatETC = 11,
    kSubstanceLinkerFormatBlocks16 = 17     // blocks of 16 bytes
};

// Selection modes. Selecting an instance's output selects the shuffled outputs made from it (those
// whose red entry reads it), or the output itself when none were made.
const unsigned kSubstanceLinkerSelect = 1;          // adds the output of that UID
const unsigned kSubstanceLinkerUnselectAll = 2;     // with UID 0

struct SubstanceLinkerChannel
{
    uint32_t output = 0;            // UID of an instance's output
    uint32_t channel = 0;           // 0 to 3
    float levelLow = 0.0f;
    float levelHigh = 1.0f;
};

// The red, green, blue and alpha entries of a shuffled output's texels, and whether the levels apply.
struct SubstanceLinkerShuffle
{
    SubstanceLinkerChannel channels[4];
    uint32_t useLevels = 0;
};

typedef void (*SubstanceLinkerIdentifierFunction)(void* userData, unsigned kind, uint32_t oldIdentifier, uint32_t newIdentifier);

int SubstanceLinkerContextInit(SubstanceLinkerContext** context, unsigned version, unsigned engine);
int SubstanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* function, void* userData);
int SubstanceLinkerContextRelease(SubstanceLinkerContext* context);

int SubstanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int SubstanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
int SubstanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const uint8_t* bytes, size_t size);
// The new output takes the size of its red entry's source; mode is 2.
int SubstanceLinkerHandleCreateOutputWithShuffling(SubstanceLinkerHandle* handle, uint32_t* outputUid, unsigned format,
                                                   unsigned mipmaps, unsigned mode, const SubstanceLinkerShuffle* shuffle);
// The input of that UID is fixed: it is left out of the linked graph.
int SubstanceLinkerHandleSetConstantInput(SubstanceLinkerHandle* handle, uint32_t inputUid, const int32_t value[4]);
int SubstanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, uint32_t outputUid);
// The linked bytes stay the handle's until the next link or its release; with nothing selected
// every instance's output is, as if selected.
int SubstanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** bytes, size_t* size);

// Refusals a caller can ask of the linker, to see how the engine copes with one that fails.
enum SubstanceLinkerCall
{
    kSubstanceLinkerCallContextInit = 1 << 0,
    kSubstanceLinkerCallPush = 1 << 1,
    kSubstanceLinkerCallShuffle = 1 << 2,
    kSubstanceLinkerCallSelect = 1 << 3,           // mode 1
    kSubstanceLinkerCallUnselect = 1 << 6,         // mode 2
    kSubstanceLinkerCallLink = 1 << 4,
    kSubstanceLinkerCallConstant = 1 << 5
};
void SubstanceLinkerSetRefusedCalls(unsigned calls);   // a mask of SubstanceLinkerCall; 0 refuses nothing
unsigned SubstanceLinkerGetPushCount();                // packages pushed since the process began
unsigned SubstanceLinkerGetLinkCount();                // links made since the process began
