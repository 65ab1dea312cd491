#include "Runtime/Utilities/WeakPtrProxy.h"

#include "Runtime/Allocator/MemoryMacros.h"

std::atomic<int> WeakPtrProxyBase::s_LiveProxies(0);

WeakPtrProxyBase::WeakPtrProxyBase(MemLabelId label)
    : m_RefCount(1)
    , m_Label(label)
    , m_Target(nullptr)
{
    s_LiveProxies.fetch_add(1, std::memory_order_relaxed);
}

WeakPtrProxyBase::~WeakPtrProxyBase()
{
    s_LiveProxies.fetch_sub(1, std::memory_order_relaxed);
}

void WeakPtrProxyBase::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = m_Label;
    this->~WeakPtrProxyBase();
    free_alloc_internal(this, label);
}

void* AllocateWeakPtrProxy(size_t size, size_t alignment, MemLabelId label)
{
    return malloc_internal(size, alignment, label, 0, __FILE__, __LINE__);
}
