/*
 * Keeps one counted copy of reset values per shape in a process-wide list behind a lock. A hold
 * finds the copy by shape or creates it; a release finds it by address and frees it when its count
 * reaches 0. Every hold needs one matching release.
 */
#include "Runtime/Animation/Director/AnimationResetValues.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

#include <mutex>
#include <vector>

using namespace kinetra;

namespace
{
struct HeldResetValues
{
    ValueArray* m_Values;
    int         m_Holders;
};

struct ResetValuesRegistry
{
    std::mutex                      m_Lock;
    HeapRuntimeAllocator            m_Allocator{kMemAnimation};
    std::vector<HeldResetValues>    m_Held;
};

// Never destroyed: a tree let go while the program ends still finds it.
ResetValuesRegistry& GetRegistry()
{
    static ResetValuesRegistry* registry = TOLVA_NEW(ResetValuesRegistry, kMemAnimation)();
    return *registry;
}
} // namespace

const ValueArray* HoldResetValues(const ValueArrayConstant& constant)
{
    ResetValuesRegistry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.m_Lock);
    for (HeldResetValues& held : registry.m_Held)
        if (ValueArrayHasShape(*held.m_Values, constant))
        {
            ++held.m_Holders;
            return held.m_Values;
        }
    // Still under the lock, so two threads asking for a new shape cannot both add a copy of it.
    ValueArray* values = CreateValueArray(constant, registry.m_Allocator);
    // A failed creation is not recorded: the caller gets null and the next hold tries again.
    if (values != nullptr)
        registry.m_Held.push_back(HeldResetValues{values, 1});
    return values;
}

void ReleaseResetValues(const ValueArray* values)
{
    if (values == nullptr)
        return;
    ResetValuesRegistry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.m_Lock);
    for (size_t i = 0; i < registry.m_Held.size(); ++i)
        if (registry.m_Held[i].m_Values == values)
        {
            // Held twice, the count goes 2, 1, 0 and only the second release frees the copy.
            if (--registry.m_Held[i].m_Holders == 0)
            {
                DestroyValueArray(registry.m_Held[i].m_Values, registry.m_Allocator);
                registry.m_Held.erase(registry.m_Held.begin() + std::ptrdiff_t(i));
            }
            return;
        }
}
