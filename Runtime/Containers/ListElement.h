#pragma once

#include <cstddef>

// Intrusive list links, a base or member of the listed object. A list is a circular chain
// through a root element owned by the list's owner (List below); an element in no list has
// both links null. The destructor does not unlink: the owner removes the element first.
class ListElement
{
public:
    ListElement() : m_Prev(nullptr), m_Next(nullptr) {}
    ListElement(const ListElement&) = delete;
    ListElement& operator=(const ListElement&) = delete;

    bool            IsInList() const    { return m_Prev != nullptr; }
    bool            RemoveFromList();                   // false when in no list; else unlinks and clears both links
    void            InsertInList(ListElement* pos);     // moves this element directly before pos; nothing when pos is this
    ListElement*    GetPrev() const     { return m_Prev; }
    ListElement*    GetNext() const     { return m_Next; }

protected:
    friend class ListRoot;
    ListElement*    m_Prev;
    ListElement*    m_Next;
};

// The root of a list: linked to itself while the list is empty.
class ListRoot : public ListElement
{
public:
    ListRoot()                          { m_Prev = m_Next = this; }
    ~ListRoot();                        // unlinks every element still listed

    bool            IsEmpty() const     { return m_Next == this; }
    size_t          Count() const;      // number of listed elements (walks the chain)
};

// A typed list of objects deriving from ListElement.
template<class T>
class List
{
public:
    class iterator
    {
    public:
        explicit iterator(ListElement* element) : m_Element(element) {}
        T&          operator*() const                       { return *static_cast<T*>(m_Element); }
        T*          operator->() const                      { return static_cast<T*>(m_Element); }
        iterator&   operator++()                            { m_Element = m_Element->GetNext(); return *this; }
        bool        operator!=(const iterator& other) const { return m_Element != other.m_Element; }
        bool        operator==(const iterator& other) const { return m_Element == other.m_Element; }
    private:
        ListElement* m_Element;
    };

    void        push_back(T& element)       { element.InsertInList(&m_Root); }             // appends
    void        push_front(T& element)      { element.InsertInList(m_Root.GetNext()); }    // prepends
    bool        empty() const               { return m_Root.IsEmpty(); }
    size_t      size() const                { return m_Root.Count(); }
    T&          front() const               { return *static_cast<T*>(m_Root.GetNext()); } // list must not be empty
    T&          back() const                { return *static_cast<T*>(m_Root.GetPrev()); } // list must not be empty
    iterator    begin() const               { return iterator(m_Root.GetNext()); }
    iterator    end() const                 { return iterator(const_cast<ListRoot*>(&m_Root)); }

private:
    ListRoot m_Root;
};
