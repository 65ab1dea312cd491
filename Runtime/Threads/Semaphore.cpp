/*
 * Wraps a POSIX semaphore private to the process and logs calls that fail. Waiting goes through
 * one retry loop, which ends only with a count taken or an error other than an interruption.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

Semaphore::Semaphore()
{
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ErrorString("Failed to create a semaphore.");
}

Semaphore::~Semaphore()
{
    sem_destroy(&m_Semaphore);
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Failed to signal a semaphore: %s", std::strerror(errno));
        ErrorString(message);
    }
}

bool Semaphore::WaitForSignal()
{
    return WaitForHandleAlertable(&m_Semaphore);
}

bool WaitForHandleAlertable(sem_t* semaphore)
{
    for (;;)
    {
        if (sem_wait(semaphore) == 0)
            return true;
        if (errno != EINTR)
        {
            char message[128];
            std::snprintf(message, sizeof(message), "Failed to wait on a semaphore: %s", std::strerror(errno));
            ErrorString(message);
            return false;
        }
        // An interrupted sem_wait has taken nothing from the count, so a signal given during this
        // sleep is still there for the next round.
        Thread::Sleep(0.001);
    }
}
