#pragma once

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

// The bodies of a class's redirect slots (TOLVA_DECLARE_OBJECT_SERIALIZE), for the class's .cpp:
// every kind visits the object as the node "Base" of the class's type, and the streamed readers
// charge what they allocate to the object while they read.

// Makes the object's own allocation root current for a scope, when it has one.
class ObjectAllocationRootScope
{
public:
    explicit ObjectAllocationRootScope(const Object& object)
        : m_Pushed(object.GetMemoryLabel().rootReference != nullptr && push_allocation_root(&object, nullptr, false)) {}
    ~ObjectAllocationRootScope() { if (m_Pushed) pop_allocation_root(); }
    ObjectAllocationRootScope(const ObjectAllocationRootScope&) = delete;
    ObjectAllocationRootScope& operator=(const ObjectAllocationRootScope&) = delete;

private:
    bool m_Pushed;
};

// The two streamed readers, which charge what they allocate to the object while they read.
#define TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(ClassName)                                                              \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer)                                                  \
    {                                                                                                                         \
        ObjectAllocationRootScope root(*this);                                                                                \
        transfer.Transfer(*this, "Base");                                                                                     \
    }                                                                                                                         \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer)                                                  \
    {                                                                                                                         \
        ObjectAllocationRootScope root(*this);                                                                                \
        transfer.Transfer(*this, "Base");                                                                                     \
    }

#define TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                                             \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }           \
    void ClassName::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }           \
    void ClassName::VirtualRedirectTransfer(SafeBinaryRead& transfer)         { transfer.Transfer(*this, "Base"); }           \
    void ClassName::VirtualRedirectTransfer(ProxyTransfer& transfer)          { transfer.Transfer(*this, "Base"); }           \
    void ClassName::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }           \
    TOLVA_IMPLEMENT_OBJECT_STREAMED_READ_SERIALIZE(ClassName)
