#pragma once

// A script object held weakly: the native object that stands behind it asks for it while it lives
// and does not keep it alive. Bind, Unbind and Get on the main thread or the collector's.

#include "Runtime/Scripting/ScriptingApi.h"

class WeakScriptObject
{
public:
    WeakScriptObject() = default;
    ~WeakScriptObject()                             { Unbind(); }
    WeakScriptObject(const WeakScriptObject&) = delete;
    WeakScriptObject& operator=(const WeakScriptObject&) = delete;

    void Bind(ScriptingObjectPtr object)
    {
        Unbind();
        if (object != nullptr)
            m_Handle = scripting_gchandle_weak_new(object);
    }
    void Unbind()
    {
        if (m_Handle != 0)
            scripting_gchandle_free(m_Handle);
        m_Handle = 0;
    }
    // Null once unbound or collected.
    ScriptingObjectPtr Get() const                  { return m_Handle != 0 ? scripting_gchandle_get_target(m_Handle) : nullptr; }
    bool IsBound() const                            { return m_Handle != 0; }

private:
    ScriptingGCHandle m_Handle = 0;
};
