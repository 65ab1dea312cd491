#include "Runtime/Containers/ListElement.h"

bool ListElement::RemoveFromList()
{
    if (!IsInList())
        return false;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = nullptr;
    m_Next = nullptr;
    return true;
}

void ListElement::InsertInList(ListElement* pos)
{
    if (pos == this)
        return;
    if (IsInList())
        RemoveFromList();
    m_Prev = pos->m_Prev;
    m_Next = pos;
    m_Prev->m_Next = this;
    pos->m_Prev = this;
}

ListRoot::~ListRoot()
{
    while (!IsEmpty())
        m_Next->RemoveFromList();
}

size_t ListRoot::Count() const
{
    size_t count = 0;
    for (const ListElement* element = m_Next; element != this; element = element->GetNext())
        ++count;
    return count;
}
