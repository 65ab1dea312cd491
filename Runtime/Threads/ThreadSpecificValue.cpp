/*
 * Owns one pthread key per object; when creating it fails, m_Valid keeps the key from being used.
 */
#include "Runtime/Threads/ThreadSpecificValue.h"

#include "Runtime/Logging/LogAssert.h"

// m_Key is declared before m_Valid, so it is zeroed before pthread_key_create fills it.
ThreadSpecificValue::ThreadSpecificValue()
    : m_Key()
    , m_Valid(pthread_key_create(&m_Key, nullptr) == 0)
{
    if (!m_Valid)
        ErrorString("Failed to allocate a thread-local storage slot.");
}

ThreadSpecificValue::~ThreadSpecificValue()
{
    if (m_Valid)
        pthread_key_delete(m_Key);
}

void ThreadSpecificValue::SetValue(void* value)
{
    if (m_Valid)
        pthread_setspecific(m_Key, value);
}
