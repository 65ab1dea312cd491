#pragma once

// A counting semaphore (initial count 0, at most 0x7FFFFFFF): a Signal given before the wait is
// not lost. Waits are alertable: a signal handler that runs during the wait does not end it.

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds one to the count, waking one waiter; logs when the count is at its maximum.
    void Signal();
    // Waits until the count is positive and takes one; false (logged) when the wait fails.
    bool WaitForSignal();

private:
    sem_t m_Semaphore;
};

// Waits on the semaphore until it is signalled; a wait interrupted by a signal handler sleeps
// 1 ms and waits again. False, with an error logged, when the system reports a failed wait.
bool WaitForHandleAlertable(sem_t* semaphore);
