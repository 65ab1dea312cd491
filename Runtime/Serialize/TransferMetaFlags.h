#pragma once

#include <cstdint>

// Per-field meta flags, declared with a field and stored in its type-tree node. The type-tree
// builder passes a parent's flags on to its children (all but kChildAlignBytesFlag). Bits not
// named here (0x10, 0x800, 0x10000, 0x400000, 0x4000000, 0x800000) are carried unchanged.
enum TransferMetaFlags : uint32_t
{
    kNoTransferFlags = 0,
    kTransferHideInEditor = 0x1,        // a field editors do not show by itself (reference ids, string arrays, curves)
    kStrongReferenceFlag = 0x40,        // the strong-reference collector follows references under it
    kIntegerAsBoolFlag = 0x100,         // the integer holds a boolean
    kUnindexedFieldFlag = 0x1000,       // no field index when the transfer asks for kUnindexedFlaggedFields
    kAlignBytesFlag = 0x4000,           // the stream is padded to a multiple of 4 after the field
    kChildAlignBytesFlag = 0x8000,      // some field inside carries kAlignBytesFlag; never inherited
    kSkipInJSONFlag = 0x80000,          // the JSON transfers leave the field out
    kTransferCompactNode = 0x200000,    // set on the node of a small value record (Vector3f)
    kHexInt64Flag = 0x1000000,          // the JSON transfers write a 64-bit integer as 16 hex digits
    kCharacterFlag = 0x2000000,         // a char field or array of char from a script

    kTransferAlignBytes = kAlignBytesFlag,
    kAnyAlignBytesFlags = kAlignBytesFlag | kChildAlignBytesFlag, // never read such a field as one run of bytes
};

inline TransferMetaFlags operator|(TransferMetaFlags a, TransferMetaFlags b)  { return TransferMetaFlags(uint32_t(a) | uint32_t(b)); }
inline TransferMetaFlags operator&(TransferMetaFlags a, TransferMetaFlags b)  { return TransferMetaFlags(uint32_t(a) & uint32_t(b)); }
inline TransferMetaFlags operator~(TransferMetaFlags a)                       { return TransferMetaFlags(~uint32_t(a)); }
inline TransferMetaFlags& operator|=(TransferMetaFlags& a, TransferMetaFlags b) { return a = a | b; }
inline TransferMetaFlags& operator&=(TransferMetaFlags& a, TransferMetaFlags b) { return a = a & b; }
