#pragma once

// The asset holding one package of procedural graphs. Its bytes live in a shared record
// (SubstancePackageData) that the materials bound to it take a reference to, so they outlive
// the archive while a material or a link job still holds them.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Substance/SubstancePackageData.h"

class SubstanceArchive : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // The archive's record; a holder beyond the archive takes its own reference (Retain).
    SubstancePackageData& GetPackageData() const        { return *m_PackageData; }

    static bool MightContainPPtr()                      { return false; }

    // "m_PackageData" (a vector of bytes) after the name, aligned to 4.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_PackageData->m_PackageData, "m_PackageData");
        transfer.Align();
    }

protected:
    ~SubstanceArchive() override;

private:
    SubstancePackageData* m_PackageData;
};
