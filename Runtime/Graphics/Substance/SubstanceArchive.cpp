#include "Runtime/Graphics/Substance/SubstanceArchive.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddSubstanceArchiveRegistration(void*)
{
    AddCoreClassRegistration(&SubstanceArchive::RegisterClassCallbacks);
}

InitCleanupRegistration gSubstanceArchiveRegistration(AddSubstanceArchiveRegistration, nullptr);
}

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PackageData(SubstancePackageData::Create())
{
}

SubstanceArchive::~SubstanceArchive()
{
    m_PackageData->Release();
}

void SubstanceArchive::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_PackageData->m_Owner = GetInstanceID();
}

// Every reader charges the package bytes to the archive.
void SubstanceArchive::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void SubstanceArchive::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void SubstanceArchive::VirtualRedirectTransfer(ProxyTransfer& transfer)          { transfer.Transfer(*this, "Base"); }
void SubstanceArchive::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }
void SubstanceArchive::VirtualRedirectTransfer(SafeBinaryRead& transfer)
{
    ObjectAllocationRootScope root(*this);
    transfer.Transfer(*this, "Base");
}
TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(SubstanceArchive)
