/*
 * Keeps both ends of each link in step, so either side can unlink without a search. Adding writes
 * a record at each end that names the position of the other. Removal fills the gap with the last
 * link and then corrects the index its partner holds. Messages walk the links from the back, which
 * lets receivers unlink during the walk.
 */
#include "Runtime/BaseClasses/UserList.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"

#include <algorithm>

UserList::UserList(Object* target)
    : UserListBase(target)
    , m_Links(kMemDynamicArray)
{
}

UserList::~UserList()
{
    // A list destroyed while linked would leave its partners pointing at freed memory.
    Clear();
}

void UserList::AddUser(UserListNode& node)
{
    // RemoveIndex leaves the node's own fields alone, so they can be overwritten next.
    if (node.m_List != nullptr)
        node.m_List->RemoveIndex(static_cast<size_t>(node.m_Index));
    node.m_List = this;
    node.m_Index = static_cast<int32_t>(m_Links.size());
    m_Links.push_back(Entry{&node, -1});
}

void UserList::AddUser(UserList& other)
{
    // Both sizes are read before either push, as they are the positions the two new links will
    // take.
    const int32_t ownSize = static_cast<int32_t>(m_Links.size());
    const int32_t otherSize = static_cast<int32_t>(other.m_Links.size());
    m_Links.push_back(Entry{&other, otherSize});
    other.m_Links.push_back(Entry{this, ownSize});
}

void UserList::SetIndexInOther(const Entry& link, int32_t index)
{
    if (link.indexInOther == -1)
        static_cast<UserListNode*>(link.other)->m_Index = index;
    else
        static_cast<UserList*>(link.other)->m_Links[static_cast<size_t>(link.indexInOther)].indexInOther = index;
}

void UserList::RemoveIndex(size_t index)
{
    const size_t last = m_Links.size() - 1;
    if (index != last)
    {
        // With four links, removing index 1 copies link 3 into 1 and tells its partner the new
        // index, 1.
        m_Links[index] = m_Links[last];
        SetIndexInOther(m_Links[index], static_cast<int32_t>(index));
    }
    m_Links.resize_uninitialized(last);
}

void UserList::Clear()
{
    // Unlinking a partner list may move one of its links whose partner is this list; that link's
    // reverse entry here is fixed on the way, so the walk always sees correct indices.
    while (!m_Links.empty())
    {
        const Entry link = m_Links.back();
        // Dropped before the partner is touched, so this list no longer holds a half-removed link.
        m_Links.resize_uninitialized(m_Links.size() - 1);
        if (link.indexInOther == -1)
        {
            UserListNode& node = *static_cast<UserListNode*>(link.other);
            node.m_List = nullptr;
            node.m_Index = -1;
        }
        else
        {
            static_cast<UserList*>(link.other)->RemoveIndex(static_cast<size_t>(link.indexInOther));
        }
    }
    dynamic_array<Entry> empty(m_Links.get_label());
    m_Links.swap(empty);
}

void UserList::SendMessageA(const MessageIdentifier& message, MessageData& data)
{
    // If the receiver at 3 clears the list, i becomes 0 and the loop ends.
    for (size_t i = m_Links.size(); i-- > 0;)
    {
        if (Object* target = m_Links[i].other->GetTarget())
            SendMessageDirect(*target, message, data);
        i = std::min(i, m_Links.size());
    }
}

void UserList::SendMessageA(const MessageIdentifier& message)
{
    MessageData data;
    SendMessageA(message, data);
}

void UserListNode::Clear()
{
    if (m_List != nullptr)
        m_List->RemoveIndex(static_cast<size_t>(m_Index));
    m_List = nullptr;
    m_Index = -1;
}
