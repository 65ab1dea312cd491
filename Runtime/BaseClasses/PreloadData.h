#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

// Object 1 of a global or shared assets file: the assets to load before the rest of the file, in
// this order, and the names of the asset bundles they depend on. It has no behaviour of its own.
class PreloadData : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(PreloadData, NamedObject, 150, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    // Appends the instance IDs of the asset list, in order.
    void GetPreloadAssets(dynamic_array<int>& instanceIDs) const;
    const std::vector<PPtr<Object>>& GetAssets() const     { return m_Assets; }
    std::vector<PPtr<Object>>& GetAssets()                 { return m_Assets; }
    const std::vector<TolvaStr>& GetDependencies() const   { return m_Dependencies; }

    static bool MightContainPPtr()                          { return true; }
    static bool AllowTransferOptimization()                 { return false; }

    // "m_Assets" and "m_Dependencies" after the name.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Assets, "m_Assets");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }

protected:
    ~PreloadData() override {}

private:
    std::vector<PPtr<Object>> m_Assets;
    std::vector<TolvaStr> m_Dependencies;
};
