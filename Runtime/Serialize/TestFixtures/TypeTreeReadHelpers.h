#pragma once

// Reading a value stored in another layout, as the type-tree guided reader reads older files:
// the stored value is written plainly, then read into the value of the current layout through the
// stored value's own type tree. Tests only.

#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TypeTree.h"

template<class Stored, class Read>
void ReadThroughStoredTypeTree(Stored& stored, Read& into)
{
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(stored, "Base");
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
    reader.Transfer(into, "Base");
    reader.GetCachedReader().End();
}
