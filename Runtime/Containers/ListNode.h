#pragma once

#include "Runtime/Containers/ListElement.h"

// A list element that is a member of its owner rather than a base: it knows the object it
// stands for, so one object can be in several lists at once (one node per list).
template<class T>
class ListNode : public ListElement
{
public:
    explicit ListNode(T* data = nullptr) : m_Data(data) {}

    T*   GetData() const        { return m_Data; }
    void SetData(T* data)       { m_Data = data; }

private:
    T* m_Data;
};
