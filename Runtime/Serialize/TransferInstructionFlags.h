#pragma once

#include <cstdint>

// What a whole transfer is doing; set before the first field and fixed for the transfer.
enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    kNeedsInstanceIDRemapping = 0x1,        // references are stored as (file index, local identifier)
    kUnindexedFlaggedFields = 0x20,         // the type-tree builder gives kUnindexedFieldFlag nodes index -1
    kSerializedFileRead = 0x100,            // added to every object a serialized file reader reads
    kConvertEndianess = 0x200,              // the stored data is in the opposite byte order
    kNoNonCriticalMetaFlags = 0x2000,       // a type tree built only to compare layouts
    kCopyTransfer = 0x4000,                 // an in-memory copy: links to the object's place are left out
    kSerializedFileReadMode1 = 0x800000,    // added by the serialized file reader in its read mode 1
    kBuiltinResourcesFileOption = 0x1000000,// the data comes from the built-in resources file
    kPerformUnloadDependencyTracking = 0x2000000, // the unused-asset collector visits the references
};

inline TransferInstructionFlags operator|(TransferInstructionFlags a, TransferInstructionFlags b) { return TransferInstructionFlags(uint32_t(a) | uint32_t(b)); }
inline TransferInstructionFlags operator&(TransferInstructionFlags a, TransferInstructionFlags b) { return TransferInstructionFlags(uint32_t(a) & uint32_t(b)); }
inline TransferInstructionFlags& operator|=(TransferInstructionFlags& a, TransferInstructionFlags b) { return a = a | b; }

// The platform a transfer builds for; the player never builds, so every transfer here has
// NoTarget (platform -2, sub-target 0).
typedef int32_t BuildTargetPlatform;
enum { kBuildNoTargetPlatform = -2, kBuildAnyPlayerPlatform = -1 };

struct BuildTargetSelection
{
    BuildTargetSelection() : platform(kBuildNoTargetPlatform), subTarget(0) {}
    BuildTargetSelection(BuildTargetPlatform p, int32_t sub) : platform(p), subTarget(sub) {}
    static BuildTargetSelection NoTarget() { return BuildTargetSelection(); }

    bool operator==(const BuildTargetSelection& o) const { return platform == o.platform && subTarget == o.subTarget; }
    bool operator!=(const BuildTargetSelection& o) const { return !(*this == o); }

    BuildTargetPlatform platform;
    int32_t subTarget;
};

// A mobile sub-target packed in one word: the texture sub-target in the low 8 bits, the mask of
// enabled graphics APIs above them.
struct MobileBuildSubTarget
{
    explicit MobileBuildSubTarget(uint32_t packed) : value(packed) {}
    MobileBuildSubTarget(uint32_t textureSubtarget, uint32_t apiMask) : value((textureSubtarget & 0xFF) | (apiMask << 8)) {}

    uint32_t GetTextureSubtarget() const        { return value & 0xFF; }
    uint32_t GetGraphicsAPIMask() const         { return value >> 8; }
    bool     IsGraphicsAPIEnabled(int i) const  { return (GetGraphicsAPIMask() >> i) & 1; }

    uint32_t value;
};
