#pragma once

#include "Runtime/Serialize/SerializedReference.h"

#include <cstdint>

// An object reference as a script field holds it in JSON: "m_FileID" and "m_PathID". Without
// kNeedsInstanceIDRemapping (every transfer of the JSON module) "m_FileID" is the instance ID,
// 0 for none, and "m_PathID" is written as 0 and ignored when read. With the flag the instance
// ID is stored as the (file index, local identifier) of the installed reference resolver.
// Reading leaves 0 when "m_FileID" is absent. Callers that know the field's script class read
// it under the type name "PPtr<$" + class name + ">".
struct JSONFileReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString()  { return "PPtr<$>"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void JSONFileReference::Transfer(TransferFunction& transfer)
{
    LocalSerializedObjectIdentifier stored;
    if (transfer.IsWriting())
    {
        if (transfer.NeedsInstanceIDRemapping())
            stored = InstanceIDToStoredReference(instanceID);
        else
            stored.localSerializedFileIndex = instanceID;
    }
    transfer.Transfer(stored.localSerializedFileIndex, "m_FileID");
    transfer.Transfer(stored.localIdentifierInFile, "m_PathID");
    if (transfer.IsReading())
        instanceID = transfer.NeedsInstanceIDRemapping() ? StoredReferenceToInstanceID(stored) : stored.localSerializedFileIndex;
}
