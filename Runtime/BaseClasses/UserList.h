#pragma once

// Two-way links between an object and the objects that use it (or that it uses), so that either
// side drops a link in constant time and the used object can message its users. A link joins two
// ends: a UserList (any number of links) or a UserListNode (at most one). Main thread only.
//
// For every link e at position i of list L, the other end holds the reverse link: a node whose
// list is L and whose index is i (e.indexInOther is -1), or a list M whose link at
// e.indexInOther names L at position i.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;
struct MessageData;
struct MessageIdentifier;

class UserListBase
{
public:
    // One link as one end sees it.
    struct Entry
    {
        UserListBase* other;        // the other end
        int32_t indexInOther;       // the reverse link's position there, -1 when the other end is a node
    };

    Object* GetTarget() const                   { return m_Target; }

protected:
    explicit UserListBase(Object* target) : m_Target(target) {}
    ~UserListBase() {}

    Object* m_Target;               // the object that owns this end
};

class UserListNode;

class UserList : public UserListBase
{
public:
    explicit UserList(Object* target);
    ~UserList();                                // clears what the owner left linked
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    void    AddUser(UserListNode& node);        // moves the node here from any list it is in
    void    AddUser(UserList& other);           // one more link on each side; duplicates allowed
    void    Clear();                            // unlinks every partner, frees the storage
    void    Reserve(size_t count)               { m_Links.reserve(count); }
    size_t  GetSize() const                     { return m_Links.size(); }
    const Entry& GetEntry(size_t index) const   { return m_Links[index]; }  // not checked

    // Sends to the target of every partner that handles the message, last link first. A receiver
    // may remove its own link or shorten the list: the next position is min(current, size) - 1.
    void    SendMessageA(const MessageIdentifier& message, MessageData& data);
    void    SendMessageA(const MessageIdentifier& message);

private:
    friend class UserListNode;

    void    RemoveIndex(size_t index);          // moves the last link into place; the reverse link is the caller's
    void    SetIndexInOther(const Entry& link, int32_t index); // tells link's partner its reverse link moved

    dynamic_array<Entry> m_Links;
};

class UserListNode : public UserListBase
{
public:
    explicit UserListNode(Object* target) : UserListBase(target), m_List(nullptr), m_Index(-1) {}
    ~UserListNode()                             { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    void      Clear();                          // leaves its list, if any
    bool      IsInList() const                  { return m_List != nullptr; }
    UserList* GetList() const                   { return m_List; }
    int32_t   GetIndex() const                  { return m_Index; }

private:
    friend class UserList;

    UserList* m_List;
    int32_t m_Index;                            // its position in the list's links, -1 when unlinked
};
