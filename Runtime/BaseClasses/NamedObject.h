#pragma once

#include "Runtime/BaseClasses/ConstantStringTransfer.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

// The base of every asset class: an object with a stored name.
class NamedObject : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension, 130, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    const char* GetName() const override        { return m_Name.c_str(); }
    // Nothing when the text equals the name; otherwise the common string's copy or heap text under
    // the object's own label.
    void SetName(const char* name) override;

    static bool MightContainPPtr()              { return true; }
    static bool AllowTransferOptimization()     { return false; }

    // "m_Name" (string, hidden in editors) after the base's fields.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Name, "m_Name", kTransferHideInEditor);
    }

protected:
    ~NamedObject() override {}

private:
    ConstantString m_Name;
};
