#pragma once

// How a TolvaGUID is stored: a "GUID" node of four "unsigned int" fields "data[0]" to "data[3]".

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/TolvaGUID.h"

template<>
struct SerializeTraits<TolvaGUID>
{
    static const char*  GetTypeString()             { return "GUID"; }
    static bool         AllowTransferOptimization() { return true; }
    static bool         MightContainPPtr()          { return false; }
    static size_t       GetMinStoredSize()          { return 16; }
    template<class TransferFunction>
    static void Transfer(TolvaGUID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.data[0], "data[0]");
        transfer.Transfer(data.data[1], "data[1]");
        transfer.Transfer(data.data[2], "data[2]");
        transfer.Transfer(data.data[3], "data[3]");
    }
};
