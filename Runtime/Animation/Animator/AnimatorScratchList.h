#pragma once
// A list the update fills and empties every frame, kept from frame to frame so that a frame
// allocates none once the list has grown to its largest. Each thread keeps its own lists, one for
// each update running inside another on it (a script's Animator.Update during a pass): a list is
// the only one of its tag in use at its depth while it lives.

#include <memory>
#include <vector>

template<class Tag, class T>
class AnimatorScratchList
{
public:
    AnimatorScratchList() : m_Depth(Depth()++)
    {
        std::vector<std::unique_ptr<std::vector<T>>>& lists = Lists();
        if (lists.size() <= m_Depth)
            lists.push_back(std::make_unique<std::vector<T>>());
        m_List = lists[m_Depth].get();
        m_List->clear();
    }
    ~AnimatorScratchList()
    {
        m_List->clear();
        --Depth();
    }
    AnimatorScratchList(const AnimatorScratchList&) = delete;
    AnimatorScratchList& operator=(const AnimatorScratchList&) = delete;

    std::vector<T>& Get() { return *m_List; }

private:
    static size_t& Depth()
    {
        static thread_local size_t depth = 0;
        return depth;
    }
    static std::vector<std::unique_ptr<std::vector<T>>>& Lists()
    {
        static thread_local std::vector<std::unique_ptr<std::vector<T>>> lists;
        return lists;
    }

    size_t m_Depth;
    std::vector<T>* m_List;
};
