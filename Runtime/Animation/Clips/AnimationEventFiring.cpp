/*
 * Calls the script method an event names on the scripts of the sender's game object, in component
 * order. FireAnimationEvent finds the receivers and prepares each call, and AddEventArgument picks
 * the stored field that suits the method's parameter. One event can thus reach several scripts
 * with different arguments.
 */
#include "Runtime/Animation/Clips/AnimationEventFiring.h"

#include "Runtime/Animation/Clips/AnimationEvent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The runtime's type-kind codes of the parameters an event fills.
const int kTypeInt = 0x08;
const int kTypeFloat = 0x0c;
const int kTypeString = 0x0e;
const int kTypeValueType = 0x11;       // enums
const int kTypeClass = 0x12;

// The argument for the method's one parameter; false when the event has none of its type.
bool AddEventArgument(const AnimationEvent& event, ScriptingTypePtr type, ScriptingInvocation& call)
{
    // An enum parameter takes the int field, as an int does. Types without a case here leave the
    // call without an argument and return false.
    switch (scripting_type_get_type(type))
    {
        case kTypeInt:
        case kTypeValueType:
            call.arguments.AddInt(event.intParameter);
            return true;
        case kTypeFloat:
            call.arguments.AddFloat(event.floatParameter);
            return true;
        case kTypeString:
            call.arguments.AddString(event.data);
            return true;
        case kTypeClass:
        {
            const CoreScriptingClasses& classes = GetCoreScriptingClasses();
            ScriptingClassPtr klass = scripting_type_get_class(type);
            // Tested before the object classes, as this parameter takes the whole event and not
            // the object it refers to.
            if (classes.animationEvent != nullptr && klass == classes.animationEvent)
            {
                call.arguments.AddObject(AnimationEventToManaged(event, kAnimationEventFromAnimator));
                return true;
            }
            // The base object class itself or a class derived from it; other classes can't take
            // the reference.
            if (klass == classes.object || scripting_class_is_subclass_of(klass, classes.object))
            {
                call.arguments.AddObject(Scripting::ToManaged(event.objectReferenceParameter));
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}
} // namespace

bool FireAnimationEvent(const AnimationEvent& event, Tolva::Component& sender)
{
    Tolva::GameObject* gameObject = sender.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    bool received = false;
    // The count is asked again on each pass, as an invoked script may add or remove components.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(gameObject->GetComponentPtrAtIndex(i));
        if (script == nullptr || script->GetInstance() == nullptr)
            continue;
        ScriptingMethodMono method = script->FindMethod(event.functionName.c_str());
        if (scripting_method_is_empty(method))
            continue;
        ScriptingInvocation call(method);
        call.object = script->GetInstance();
        call.contextInstanceID = script->GetInstanceID();
        const int parameters = scripting_method_get_argument_count(method);
        // AddEventArgument also adds the argument, so it runs only for a method with exactly one
        // parameter. With two, the call is refused untried; with none, it goes ahead empty.
        if (parameters > 1 || (parameters == 1 && !AddEventArgument(event, scripting_method_get_nth_argumenttype(method, 0), call)))
        {
            ErrorStringObject(Format("AnimationEvent '%s' cannot fill the parameter of its receiver.", event.functionName.c_str()).c_str(),
                              script->GetInstanceID());
            // Scripts after this one still get the event, and this one does not count as having
            // received it.
            continue;
        }
        call.Invoke();
        received = true;
    }
    return received;
}
