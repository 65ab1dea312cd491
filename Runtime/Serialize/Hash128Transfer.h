/*
 * Walks a Hash128 through a transfer function as sixteen separately named bytes, lowest index
 * first, so the stored order follows the byte array itself.
 */
#pragma once

// How a Hash128 is stored: a "Hash128" node of sixteen "UInt8" fields "bytes[0]" to "bytes[15]".

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/Hash128.h"

template<>
struct SerializeTraits<Hash128>
{
    static const char* GetTypeString()             { return "Hash128"; }
    static bool        AllowTransferOptimization() { return false; }
    static bool        MightContainPPtr()          { return false; }
    static size_t      GetMinStoredSize()          { return sizeof(Hash128); }
    template<class TransferFunction>
    static void Transfer(Hash128& hash, TransferFunction& transfer)
    {
        // The table is static, so the name pointers stay valid after the call returns.
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",
                                               "bytes[6]",  "bytes[7]",  "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        // The index picks both the byte and its name, so the two must stay in step.
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(hash.bytes[i], kNames[i]);
    }
};
