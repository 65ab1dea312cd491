#pragma once

#include <cstdint>

// The least object reference a test needs: an instance ID that every kind transfers as a
// reference. Tests only; the object model's references work the same way.
struct TestPPtr
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<Object>"; }
    static bool MightContainPPtr()     { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }
};
