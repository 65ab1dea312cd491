#pragma once

// What a starting thread's wrapper receives: the Thread, and the semaphore on which the creator
// waits until the thread has published its id, priority and name.

#include <semaphore.h>

class Thread;

struct ThreadStartRecord
{
    Thread* thread;
    sem_t started;
};
