#pragma once

// Script command buffers are released by their owners' disposal on the main thread, or by the
// collector's finalizer on its own thread. Reference counts and buffer memory are main-thread
// state, so a release from another thread waits in a queue that the main thread empties before
// it renders.

class RenderingCommandBuffer;

// Drops one reference now on the main thread; from another thread queues the drop.
void ReleaseCommandBufferOnMainThread(RenderingCommandBuffer* buffer);
// Main thread: drops the queued references (a buffer whose last one goes is destroyed).
void ReleaseQueuedCommandBuffers();
// How many releases wait (for tests and diagnostics).
int  GetQueuedCommandBufferReleaseCount();
