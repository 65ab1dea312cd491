#pragma once

// Items the GPU may still use, each retired with the frame-fence value of the work that used it,
// and the items that are free again. Recycling with a completed value frees the retired items
// from the front while their value is at most the completed one; the first later value stops it.

#include <cstdint>
#include <utility>
#include <vector>

template<class T>
class D3D12FencedPool
{
public:
    void Retire(T* item, uint64_t fenceValue)   { m_Pending.push_back(std::make_pair(fenceValue, item)); }

    void Recycle(uint64_t completed)
    {
        size_t moved = 0;
        while (moved < m_Pending.size() && m_Pending[moved].first <= completed)
            m_Free.push_back(m_Pending[moved++].second);
        m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(moved));
    }

    // The top of the free stack, or null.
    T* Pop()
    {
        if (m_Free.empty())
            return nullptr;
        T* item = m_Free.back();
        m_Free.pop_back();
        return item;
    }

    // The free stack, bottom first, for searches that take from its middle.
    std::vector<T*>& GetFree()                  { return m_Free; }
    size_t GetPendingCount() const              { return m_Pending.size(); }

    // Every item, free or pending, handed to the function and forgotten (the GPU is idle).
    template<class Function>
    void Drain(Function function)
    {
        for (T* item : m_Free)
            function(item);
        for (const std::pair<uint64_t, T*>& entry : m_Pending)
            function(entry.second);
        m_Free.clear();
        m_Pending.clear();
    }

private:
    std::vector<std::pair<uint64_t, T*>> m_Pending;
    std::vector<T*>                      m_Free;
};
