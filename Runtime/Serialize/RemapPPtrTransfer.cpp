#include "Runtime/Serialize/RemapPPtrTransfer.h"

RemapPPtrTransfer::RemapPPtrTransfer(TransferInstructionFlags flags, bool writeBack)
    : m_Functor(nullptr), m_MetaFlags(kMemSerialization), m_WriteBack(writeBack)
{
    m_Flags = flags;
    m_MetaFlags.reserve(4);
    m_MetaFlags.push_back(kNoTransferFlags);
}

void RemapPPtrTransfer::PushMetaFlag(TransferMetaFlags flag)
{
    m_MetaFlags.push_back(flag | m_MetaFlags.back());
}

void RemapPPtrTransfer::PopMetaFlag()
{
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.pop_back();
}

void RemapPPtrTransfer::AddMetaFlag(TransferMetaFlags flag)
{
    m_MetaFlags.back() |= flag;
}
