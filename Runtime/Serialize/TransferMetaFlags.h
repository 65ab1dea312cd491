#pragma once

// Per-field meta flags stored in type trees. A transfer function declares a field with the flags
// it needs; the type-tree builder passes a parent's flags on to its children.
enum TransferMetaFlags
{
    kNoTransferFlags = 0,
    kTransferHideInEditor = 0x1,        // a field editors do not show by itself (curve and gradient fields)
    kTransferAlignBytes = 0x4000,       // the stream is padded to a multiple of 4 after the field
    kTransferCompactNode = 0x200000,  // set on the node of a small value record (Vector3f)
};
