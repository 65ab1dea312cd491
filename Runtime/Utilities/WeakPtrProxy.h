#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

// The shared, reference-counted control object behind weak pointers. Every live proxy counts in
// a process-wide counter and in its instantiation's own counter; both may be read from any thread.
class WeakPtrProxyBase
{
public:
    explicit WeakPtrProxyBase(MemLabelId label);    // count 1; one more live proxy
    WeakPtrProxyBase(const WeakPtrProxyBase&) = delete;
    WeakPtrProxyBase& operator=(const WeakPtrProxyBase&) = delete;
    virtual ~WeakPtrProxyBase();                    // one live proxy fewer

    virtual void    ClearTarget() = 0;              // the referenced object is gone

    void            Retain()                        { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void            Release();                      // at zero the proxy destroys itself and frees its memory
    int             GetRefCount() const             { return m_RefCount.load(std::memory_order_relaxed); }
    MemLabelId      GetMemLabel() const             { return m_Label; }

    static int      GetLiveProxyCount()             { return s_LiveProxies.load(std::memory_order_relaxed); }  // every kind

protected:
    std::atomic<int>    m_RefCount;
    MemLabelId          m_Label;
    void*               m_Target;

private:
    static std::atomic<int> s_LiveProxies;
};

// The proxy of one target type; made with Create, ended by Release.
template<class T>
class WeakPtrProxy : public WeakPtrProxyBase
{
public:
    static WeakPtrProxy*    Create(T* target, MemLabelId label);    // count 1; null when out of memory
    void                    ClearTarget() override          { m_Target = nullptr; }
    T*                      GetTarget() const               { return static_cast<T*>(m_Target); }
    static int              GetLiveCount()                  { return s_LiveCount.load(std::memory_order_relaxed); }

private:
    WeakPtrProxy(T* target, MemLabelId label) : WeakPtrProxyBase(label) { m_Target = target; s_LiveCount.fetch_add(1, std::memory_order_relaxed); }
    ~WeakPtrProxy() override                                { s_LiveCount.fetch_sub(1, std::memory_order_relaxed); }

    static std::atomic<int> s_LiveCount;
};

template<class T>
std::atomic<int> WeakPtrProxy<T>::s_LiveCount(0);

// Storage for a proxy under the label (null when out of memory).
void* AllocateWeakPtrProxy(size_t size, size_t alignment, MemLabelId label);

template<class T>
WeakPtrProxy<T>* WeakPtrProxy<T>::Create(T* target, MemLabelId label)
{
    void* storage = AllocateWeakPtrProxy(sizeof(WeakPtrProxy), alignof(WeakPtrProxy), label);
    return storage != nullptr ? new (storage) WeakPtrProxy(target, label) : nullptr;
}
