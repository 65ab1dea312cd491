#pragma once

// Attaches a thread that the runtime does not know (a loading thread reading script objects) to
// its root domain for the scope's duration, and detaches it again at the end; nothing on a thread
// already attached or while the runtime has no root domain.

typedef struct _MonoThread MonoThread;

class ScriptingThreadAttachScope
{
public:
    ScriptingThreadAttachScope();
    ~ScriptingThreadAttachScope();
    ScriptingThreadAttachScope(const ScriptingThreadAttachScope&) = delete;
    ScriptingThreadAttachScope& operator=(const ScriptingThreadAttachScope&) = delete;

private:
    MonoThread* m_Attached;
};
