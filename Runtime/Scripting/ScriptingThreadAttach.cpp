#include "Runtime/Scripting/ScriptingThreadAttach.h"

#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"

ScriptingThreadAttachScope::ScriptingThreadAttachScope()
    : m_Attached(nullptr)
{
    if (!AreMonoFunctionsResolved() || scripting_domain_get() != nullptr)
        return;
    if (MonoDomain* root = mono_get_root_domain())
        m_Attached = scripting_thread_attach(root);
}

ScriptingThreadAttachScope::~ScriptingThreadAttachScope()
{
    if (m_Attached != nullptr)
        scripting_thread_detach(m_Attached);
}
