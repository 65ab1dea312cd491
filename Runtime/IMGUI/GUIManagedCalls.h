#pragma once

// The engine assembly's managed side of the immediate-mode GUI, looked up again whenever the
// engine's assembly image changes: the master event, the skin and layout set-up around each OnGUI
// call, the display mask of a script class, and the managed GUIStyle class. A missing method is
// reported when looked up and its call does nothing. Main thread only.

#include "Runtime/Scripting/ScriptingApi.h"

// Makes the display's master event the scripts' Event.current; exceptions are ignored.
void InvokeMakeMasterEventCurrent(int displayIndex);
void InvokeBeginGUI(int skinMode, int instanceID, int layoutMode);
void InvokeEndGUI(int layoutMode);
// Calls OnGUI on the behaviour's object (null for a static OnGUI); its exception, null for none,
// is given back and not logged.
ScriptingExceptionPtr InvokeOnGUI(ScriptingMethodMono method, ScriptingObjectPtr target, int instanceID);
// Whether the managed side took care of an exception OnGUI threw.
bool InvokeEndGUIFromException(ScriptingExceptionPtr exception);
// Bit d: the class's OnGUI runs on display d; 1 (display 0) when the query is missing or fails.
int  InvokeGetGUITargetDisplayMask(ScriptingClassPtr klass);
void InvokeSetMouseMoved();
// Runs a window's function through the managed side; the exception it threw, null for none.
ScriptingExceptionPtr InvokeCallWindowDelegate(ScriptingObjectPtr function, int id, ScriptingObjectPtr skin, bool forceRect, float width,
                                               float height, ScriptingObjectPtr style);
ScriptingClassPtr GetManagedGUIStyleClass();
