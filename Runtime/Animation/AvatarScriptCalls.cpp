// The internal calls of the managed Avatar: whether it holds a skeleton and whether it is a
// humanoid. Main thread only.

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
SELF_GETTER(Avatar, get_isValid, IsValid)
SELF_GETTER(Avatar, get_isHuman, IsHuman)

const ScriptingInternalCallRegistrar kAvatarCalls[] = {
    {"TolvaEngine.Avatar::get_isValid", SCRIPTING_ICALL(Avatar_get_isValid)},
    {"TolvaEngine.Avatar::get_isHuman", SCRIPTING_ICALL(Avatar_get_isHuman)},
};
}
