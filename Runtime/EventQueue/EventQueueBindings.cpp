/*
 * Guards the global queue's getter with a main-thread check, so a call from another thread ends in
 * a logged error and null before the queue pointer is read.
 */
#include "Runtime/EventQueue/EventQueueBindings.h"

#include "Runtime/EventQueue/EventQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"

const char* const kGetGlobalEventQueueThreadError =
    "GetGlobalEventQueue can only be called from the main thread.\n"
    "Constructors and field initializers will be executed from the loading thread when loading a scene.\n"
    "Don't use this function in the constructor or field initializers, instead move initialization code to the Awake or Start function.";

EventQueueInterface* TolvaEventQueueSystem_GetGlobalEventQueue()
{
    if (!Thread::CurrentThreadIsMainThread())
    {
        DebugStringToFile(kGetGlobalEventQueueThreadError, 0, "artifacts/generated/common/runtime/UtilsBindings.gen", 468,
                          kLogModeError);
        return nullptr;
    }
    // Null here, with no error logged, means that no global queue exists at the moment.
    return GetGlobalEventQueue();
}
