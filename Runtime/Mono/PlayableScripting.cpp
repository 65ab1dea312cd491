#include "Runtime/Mono/PlayableScripting.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/InvokeManagedMethod.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
const char kVisitMethodName[] = "ProcessGraphVisit";
const int kVisitParameterCount = 4;

class MonoPlayableScripting : public PlayableScripting
{
public:
    bool ProcessGraphVisit(Playable& playable, double secondValue, void* context, double firstValue,
                           double thirdValue) override
    {
        ScriptingObjectPtr object = scripting_gchandle_get_target(playable.GetScriptHandle());
        if (object == nullptr)
            return false;
        ScriptingClassPtr klass = scripting_object_get_class(object);
        ScriptingMethodMono method = scripting_class_find_method(klass, kVisitMethodName, kVisitParameterCount,
                                                                 kScriptingMethodInstanceOnly);
        if (scripting_method_is_empty(method))
            return false;
        void* arguments[] = { &secondValue, &context, &firstValue, &thirdValue };
        ScriptingExceptionPtr exception = nullptr;
        InvokeManagedMethodProfiled(method, object, arguments, &exception, klass);
        if (exception != nullptr)
        {
            Scripting::LogException(exception, 0, "");
            return false;
        }
        return true;
    }
    void ReleaseScriptHandle(uint32_t handle) override { scripting_gchandle_free(handle); }
};

MonoPlayableScripting gScripting;
} // namespace

void InstallPlayableScripting()
{
    SetPlayableScripting(&gScripting);
}

void RemovePlayableScripting()
{
    if (GetPlayableScripting() == &gScripting)
        SetPlayableScripting(nullptr);
}
