#include "Runtime/Networking/NetworkIdentityUpdate.h"

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Transport/QNETManager.h"

namespace
{
ScriptingMethodMono gStaticUpdate = {nullptr};

void FindStaticUpdate()
{
    gStaticUpdate = ScriptingMethodMono{nullptr};
    ScriptingClassPtr identity = GetOptionalScriptingClass("TolvaEngine.Networking.dll", "TolvaEngine.Networking", "NetworkIdentity");
    if (identity != nullptr)
        gStaticUpdate = scripting_class_find_method(identity, "QNetStaticUpdate", 0, kScriptingMethodStaticOnly);
}

void ForgetStaticUpdate()
{
    gStaticUpdate = ScriptingMethodMono{nullptr};
}
}

void RegisterNetworkIdentityUpdateLookup()
{
    CommonScriptingClasses::RegisterCallbacks(&FindStaticUpdate, &ForgetStaticUpdate);
}

void NetworkIdentityFrameUpdate()
{
    if (GetTransportManager() == nullptr || scripting_method_is_empty(gStaticUpdate))
        return;
    ScriptingInvocationNoArgs invocation(gStaticUpdate);
    invocation.Invoke();
}
