#pragma once

// A process-wide queue of messages that any thread hands to the main thread; the player loop
// drains it once per frame. Queue nodes are recycled through a lock-free free list, so neither
// posting nor draining takes a lock.

class AtomicQueue;
class ConcurrentFreeList;

// A message: allocated with kMemMessageLoop (TOLVA_NEW); the loop runs it on the main thread,
// then destroys and frees it.
class MessageLoopMessage
{
public:
    virtual ~MessageLoopMessage() {}
    // The message's action, on the main thread.
    virtual void Run() = 0;
};

class MessageLoop
{
public:
    MessageLoop();
    // Frees the queue and the free list; messages still queued are destroyed without running.
    ~MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Queues the message (any thread); the loop owns it from now on. False, with the message
    // destroyed, when no node can be had.
    bool PostMessage(MessageLoopMessage* message);
    // Runs, destroys and frees every queued message, also ones posted meanwhile (main thread).
    void ProcessMessages();
    // The spare nodes.
    const ConcurrentFreeList& GetFreeList() const { return *m_FreeList; }

private:
    AtomicQueue* m_Queue;
    ConcurrentFreeList* m_FreeList;
};

// The process's loop: null before the init/cleanup registry's init pass and after its cleanup pass.
MessageLoop* GetMessageLoop();
