#pragma once

// How a view's identity is stored: a "NetworkViewID" node with its "m_ID" and "m_Type"; the level
// prefix belongs to the running session and is never stored.

#include "Runtime/NetworkLegacy/NetworkViewID.h"
#include "Runtime/Serialize/SerializeTraits.h"

template<>
struct SerializeTraits<NetworkViewID>
{
    static const char* GetTypeString()             { return "NetworkViewID"; }
    static bool        AllowTransferOptimization() { return false; }
    static bool        MightContainPPtr()          { return false; }
    static size_t      GetMinStoredSize()          { return 2 * sizeof(uint32_t); }
    template<class TransferFunction>
    static void Transfer(NetworkViewID& id, TransferFunction& transfer)
    {
        transfer.Transfer(id.m_ID, "m_ID");
        transfer.Transfer(id.m_Type, "m_Type");
    }
};
