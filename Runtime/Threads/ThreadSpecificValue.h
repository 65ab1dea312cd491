#pragma once

// One pointer-sized slot per thread, allocated and freed explicitly (a pthread key). Every thread
// starts with null in it.

#include <pthread.h>

class ThreadSpecificValue
{
public:
    ThreadSpecificValue();
    ~ThreadSpecificValue();
    ThreadSpecificValue(const ThreadSpecificValue&) = delete;
    ThreadSpecificValue& operator=(const ThreadSpecificValue&) = delete;

    // The calling thread's value (null until it sets one).
    void* GetValue() const { return m_Valid ? pthread_getspecific(m_Key) : nullptr; }
    // Sets the calling thread's value.
    void SetValue(void* value);
    // False when the system had no slot left (logged); the slot then always reads null.
    bool IsValid() const { return m_Valid; }

private:
    pthread_key_t m_Key;
    bool m_Valid;
};
