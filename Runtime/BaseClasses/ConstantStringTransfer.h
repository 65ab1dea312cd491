#pragma once

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/ConstantString.h"
#include "Runtime/Utilities/TolvaString.h"

// A ConstantString is stored as a "string": count, characters, alignment. Reading assigns the
// text under the transfer's label, which shares the common string's copy when there is one.
template<>
struct SerializeTraits<ConstantString>
{
    static const char*  GetTypeString()             { return "string"; }
    static bool         AllowTransferOptimization() { return false; }
    static bool         MightContainPPtr()          { return false; }
    static size_t       GetMinStoredSize()          { return sizeof(int32_t); }
    template<class TransferFunction>
    static void         Transfer(ConstantString& data, TransferFunction& transfer)
    {
        TolvaStr text(data.c_str());
        SerializeTraits<TolvaStr>::Transfer(text, transfer);
        if (transfer.IsReading() && text != data.c_str())
            data.Assign(text.c_str(), transfer.GetMemoryLabel().identifier);
    }
};
