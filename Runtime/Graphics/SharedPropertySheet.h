#pragma once

// A renderer's property block shared by reference count between the renderer and the render nodes
// made from it, so nodes may be released on another thread than the one that built them.

#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <atomic>

class SharedPropertySheet
{
public:
    explicit SharedPropertySheet(MemLabelId label) : m_Sheet(label), m_RefCount(1) {}
    SharedPropertySheet(MemLabelId label, const ShaderPropertySheet& other) : m_Sheet(label, other), m_RefCount(1) {}

    ShaderPropertySheet&       GetSheet()           { return m_Sheet; }
    const ShaderPropertySheet& GetSheet() const     { return m_Sheet; }
    uint32_t GetHash() const                        { return m_Sheet.GetHash(); }

    void AddRef()                                   { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // drops one reference; the last one deletes the block
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int  GetRefCount() const                        { return m_RefCount.load(std::memory_order_acquire); }

private:
    ~SharedPropertySheet() = default;

    ShaderPropertySheet m_Sheet;
    std::atomic<int> m_RefCount;
};
