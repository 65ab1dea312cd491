#pragma once

// Internal calls that only forward: the frame (the main-thread check, then self for an instance
// call), one member of the engine object or of a manager, and the value converted between its
// engine and its managed form. Each macro defines one whole internal call at namespace scope,
// named <Class>_<name>, so that a bindings file reads as its list of calls; the thread message
// names the call ("get_depth can only be called ...") and the log line is the macro's own line.
// The expansion is the hand-written frame, inline: nothing is called that a hand-written
// binding would not call.
//
//   engine value        managed form          to the script              from the script
//   bool                one byte              0 or 1                     non-zero is true
//   int, float          itself                itself                     itself
//   uint32_t, enum      int                   the value as int           cast to the engine type
//   T* (an Object)      wrapper               ScriptingWrapperFor        NativeOf<T>: null for null,
//   PPtr<T>             wrapper               of the object it names     destroyed or another class
//
// Value types (vectors, colours, rectangles, bounds, matrices) cross by address instead: the
// VALUE forms write the member's result through an out address, or hand the member a copy read
// from the address. A refused call returns the value-initialized result (0, false, null).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Scripting
{
// How an engine value of type T crosses as a managed argument or result (see the table above);
// types without a specialization do not cross through the forwards.
template<class T, class Enable = void>
struct ManagedForm;

template<>
struct ManagedForm<bool>
{
    typedef uint8_t Type;
    static Type ToManaged(bool value)   { return value ? 1 : 0; }
    static bool FromManaged(Type value) { return value != 0; }
};

template<>
struct ManagedForm<int>
{
    typedef int Type;
    static Type ToManaged(int value)   { return value; }
    static int  FromManaged(Type value) { return value; }
};

template<>
struct ManagedForm<float>
{
    typedef float Type;
    static Type  ToManaged(float value) { return value; }
    static float FromManaged(Type value) { return value; }
};

template<>
struct ManagedForm<uint32_t>
{
    typedef int Type;
    static Type     ToManaged(uint32_t value) { return int(value); }
    static uint32_t FromManaged(Type value)   { return uint32_t(value); }
};

template<class T>
struct ManagedForm<T, typename std::enable_if<std::is_enum<T>::value>::type>
{
    typedef int Type;
    static Type ToManaged(T value)   { return int(value); }
    static T    FromManaged(Type value) { return T(value); }
};

template<class T>
struct ManagedForm<T*>
{
    typedef ScriptingObjectPtr Type;
    static Type ToManaged(T* value)   { return ScriptingWrapperFor(const_cast<typename std::remove_const<T>::type*>(value)); }
    static T*   FromManaged(Type value) { return NativeOf<typename std::remove_const<T>::type>(value); }
};

template<class T>
struct ManagedForm<PPtr<T>>
{
    typedef ScriptingObjectPtr Type;
    static Type    ToManaged(const PPtr<T>& value) { return ScriptingWrapperFor(static_cast<T*>(value)); }
    static PPtr<T> FromManaged(Type value)         { return PPtr<T>(NativeOf<T>(value)); }
};

// The engine type of a value as a member returns it or takes it.
template<class T>
using EngineValue = typename std::remove_cv<typename std::remove_reference<T>::type>::type;

// The managed form of what a member returns.
template<class T>
using ManagedResult = typename ManagedForm<EngineValue<T>>::Type;

// The engine type of the one argument of a setter member.
template<class Member>
struct SetterArgument;
template<class Owner, class Result, class Argument>
struct SetterArgument<Result (Owner::*)(Argument)>
{
    typedef EngineValue<Argument> Type;
};

template<class Member>
using SetterValue = typename SetterArgument<Member>::Type;

template<class T>
typename ManagedForm<EngineValue<T>>::Type ToManaged(T&& value)
{
    return ManagedForm<EngineValue<T>>::ToManaged(value);
}

template<class T>
T FromManaged(typename ManagedForm<T>::Type value)
{
    return ManagedForm<T>::FromManaged(value);
}
}

// Instance calls on an engine object of Class: the frame of SELF_BINDING, then the member.

// get_<property>: the getter's result, converted.
#define SELF_GETTER(Class, name, getter)                                                            \
    Scripting::ManagedResult<decltype(std::declval<Class&>().getter())> Class##_##name(ScriptingObjectPtr self) \
    {                                                                                               \
        SELF_BINDING(Class, native, #name, {});                                                     \
        return Scripting::ToManaged(native->getter());                                              \
    }

// set_<property>: the value, converted, handed to the setter.
#define SELF_SETTER(Class, name, setter)                                                            \
    void Class##_##name(ScriptingObjectPtr self,                                                    \
                        Scripting::ManagedForm<Scripting::SetterValue<decltype(&Class::setter)>>::Type value) \
    {                                                                                               \
        SELF_BINDING(Class, native, #name);                                                         \
        native->setter(Scripting::FromManaged<Scripting::SetterValue<decltype(&Class::setter)>>(value)); \
    }

// INTERNAL_get_<property>: the getter's result written through the out address.
#define SELF_VALUE_GETTER(Class, name, getter)                                                      \
    void Class##_##name(ScriptingObjectPtr self, Scripting::EngineValue<decltype(std::declval<Class&>().getter())>* value) \
    {                                                                                               \
        SELF_BINDING(Class, native, #name);                                                         \
        *value = native->getter();                                                                  \
    }

// INTERNAL_set_<property>: the value at the address handed to the setter.
#define SELF_VALUE_SETTER(Class, name, setter)                                                      \
    void Class##_##name(ScriptingObjectPtr self, const Scripting::SetterValue<decltype(&Class::setter)>* value) \
    {                                                                                               \
        SELF_BINDING(Class, native, #name);                                                         \
        native->setter(*value);                                                                     \
    }

// A method without arguments or result.
#define SELF_CALL(Class, name, method)                                                              \
    void Class##_##name(ScriptingObjectPtr self)                                                    \
    {                                                                                               \
        SELF_BINDING(Class, native, #name);                                                         \
        native->method();                                                                           \
    }

// Static calls of the managed Class on an owner (an expression such as GetScreenManager(),
// evaluated on every call after the thread check).

#define STATIC_GETTER(Class, name, owner, getter)                                                   \
    Scripting::ManagedResult<decltype((owner).getter())> Class##_##name()                           \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name, {});                                                       \
        return Scripting::ToManaged((owner).getter());                                              \
    }

#define STATIC_SETTER(Class, name, owner, setter)                                                   \
    void Class##_##name(Scripting::ManagedForm<Scripting::SetterValue<decltype(                     \
                            &std::remove_reference<decltype(owner)>::type::setter)>>::Type value)   \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name);                                                           \
        (owner).setter(Scripting::FromManaged<Scripting::SetterValue<decltype(                      \
                           &std::remove_reference<decltype(owner)>::type::setter)>>(value));        \
    }

#define STATIC_VALUE_GETTER(Class, name, owner, getter)                                             \
    void Class##_##name(Scripting::EngineValue<decltype((owner).getter())>* value)                  \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name);                                                           \
        *value = (owner).getter();                                                                  \
    }

#define STATIC_VALUE_SETTER(Class, name, owner, setter)                                             \
    void Class##_##name(const Scripting::SetterValue<decltype(                                      \
                            &std::remove_reference<decltype(owner)>::type::setter)>* value)         \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name);                                                           \
        (owner).setter(*value);                                                                     \
    }

// Static calls of the managed Class on a manager that may not exist yet (an expression such as
// GetTimeManager() giving a pointer): without it the call does nothing and returns the
// value-initialized result, raising nothing.

#define MANAGER_GETTER(Class, name, manager, getter)                                                \
    Scripting::ManagedResult<decltype((manager)->getter())> Class##_##name()                        \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name, {});                                                       \
        auto* native = (manager);                                                                   \
        if (native == nullptr)                                                                      \
            return {};                                                                              \
        return Scripting::ToManaged(native->getter());                                              \
    }

#define MANAGER_SETTER(Class, name, manager, setter)                                                \
    void Class##_##name(Scripting::ManagedForm<Scripting::SetterValue<decltype(                     \
                            &std::remove_pointer<decltype(manager)>::type::setter)>>::Type value)   \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name);                                                           \
        if (auto* native = (manager))                                                               \
            native->setter(Scripting::FromManaged<Scripting::SetterValue<decltype(                  \
                               &std::remove_pointer<decltype(manager)>::type::setter)>>(value));    \
    }

#define MANAGER_VALUE_GETTER(Class, name, manager, getter)                                          \
    void Class##_##name(Scripting::EngineValue<decltype((manager)->getter())>* value)               \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name);                                                           \
        if (auto* native = (manager))                                                               \
            *value = native->getter();                                                              \
    }

#define MANAGER_VALUE_SETTER(Class, name, manager, setter)                                          \
    void Class##_##name(const Scripting::SetterValue<decltype(                                      \
                            &std::remove_pointer<decltype(manager)>::type::setter)>* value)         \
    {                                                                                               \
        SCRIPTINGAPI_THREAD_CHECK(#name);                                                           \
        if (auto* native = (manager))                                                               \
            native->setter(*value);                                                                 \
    }
