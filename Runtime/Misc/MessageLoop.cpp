/*
 * Queues messages from posting threads and runs them in whichever thread calls ProcessMessages. A
 * posted message belongs to the loop, which deletes it after running it, when it can't be queued,
 * or at destruction. Its node comes from the free list and goes back there once the message is
 * done.
 */
#include "Runtime/Misc/MessageLoop.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ConcurrentFreeList.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Utilities/RuntimeStatic.h"

#include <new>

namespace
{
RuntimeStatic<MessageLoop> s_MessageLoop(kMemMessageLoop);

MessageLoopMessage* MessageOf(const AtomicNode* node)
{
    return static_cast<MessageLoopMessage*>(node->m_Data[0]);
}
}

// Every node, the queue's placeholder included, has the free list's label, so nodes move freely
// between the queue and the spares and are all freed the same way.
MessageLoop::MessageLoop()
    : m_Queue(nullptr), m_FreeList(TOLVA_NEW(ConcurrentFreeList, kMemMessageLoop)(kMemMessageLoop))
{
    void* placeholder = TOLVA_MALLOC_ALIGNED(kMemMessageLoop, sizeof(AtomicNode), 16);
    // The queue exists only if both allocations succeeded, so later code tests m_Queue alone.
    if (m_FreeList != nullptr && placeholder != nullptr)
        m_Queue = TOLVA_NEW(AtomicQueue, kMemMessageLoop)(new (placeholder) AtomicNode());
    else
        TOLVA_FREE(kMemMessageLoop, placeholder);
}

MessageLoop::~MessageLoop()
{
    if (m_Queue != nullptr)
    {
        // Messages still waiting are deleted without being run.
        while (AtomicNode* node = m_Queue->Dequeue())
        {
            TOLVA_DELETE(MessageOf(node), kMemMessageLoop);
            TOLVA_FREE(kMemMessageLoop, node);
        }
        TOLVA_FREE(kMemMessageLoop, m_Queue->GetPlaceholder());
        TOLVA_DELETE(m_Queue, kMemMessageLoop);
    }
    TOLVA_DELETE(m_FreeList, kMemMessageLoop);
}

bool MessageLoop::PostMessage(MessageLoopMessage* message)
{
    // Without a queue no node is requested, so both failures share the path below.
    AtomicNode* node = m_Queue != nullptr ? m_FreeList->Allocate() : nullptr;
    if (node == nullptr)
    {
        ErrorString("Message loop has no room for a message: it is dropped");
        TOLVA_DELETE(message, kMemMessageLoop);
        return false;
    }
    node->m_Data[0] = message;
    m_Queue->Enqueue(node);
    return true;
}

void MessageLoop::ProcessMessages()
{
    if (m_Queue == nullptr)
        return;
    // Runs until the queue is empty, so a message posted by a running message is handled in this
    // same call.
    while (AtomicNode* node = m_Queue->Dequeue())
    {
        MessageLoopMessage* message = MessageOf(node);
        message->Run();
        TOLVA_DELETE(message, kMemMessageLoop);
        m_FreeList->Free(node);
    }
}

MessageLoop* GetMessageLoop()
{
    return s_MessageLoop.Get();
}
