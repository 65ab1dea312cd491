#pragma once

// The native half of the script binding "TolvaEngine.TolvaEventQueueSystem::GetGlobalEventQueue".
// Scripts receive only the address, to hand it to native plug-ins.

class EventQueueInterface;

// The global queue on the main thread (null when there is none). On any other thread it logs
// the binding's main-thread error and returns null; the scripting runtime raises the managed
// ArgumentException with the same text.
EventQueueInterface* TolvaEventQueueSystem_GetGlobalEventQueue();
// The error text of a call off the main thread.
extern const char* const kGetGlobalEventQueueThreadError;
