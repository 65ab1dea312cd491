/*
 * Implements the engine's scripting calls on the table of Mono entry points, many of them as plain
 * forwards to one runtime function. The longer ones add what the runtime leaves to its caller:
 * choosing the override before a call, searching base classes, copying and freeing native strings,
 * and packing an engine class ID into a class's user data. Exceptions thrown by invoked methods
 * come back through out parameters, and new objects are made in the calling thread's current
 * domain. The entry points have to be resolved first, and the layout measured before its offsets
 * are used.
 */
#include "Runtime/Scripting/ScriptingApi.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunks.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// Byte distances from the start of a managed object to its data; both stay 0 until
// scripting_layout_initialize has run.
ScriptingLayout gLayout = {0, 0};

// Words from here up have all of their upper 30 bits set, which is what a class ID of -1 packs to:
// -1 << 2 is 0xFFFFFFFC, and the flag bits make it 0xFFFFFFFD or 0xFFFFFFFF.
const uint32_t kClassIDWordInvalidFrom = 0xFFFFFFFCu;
const uint32_t kMethodAttributeStatic = 0x0010;
// Longest string, in UTF-16 units, that is tried as plain ASCII before the runtime's conversion is
// used.
const size_t kAsciiCopyLimit = 256;

ScriptingStringPtr EmptyString()
{
    return mono_string_new_wrapper("");
}

// True for a generic method whose type parameters have no arguments yet; such a method cannot be
// invoked. An inflated one has its arguments and gives false.
bool IsGenericMethodDefinition(MonoMethod* method)
{
    return tolva_mono_method_is_generic(method) && !tolva_mono_method_is_inflated(method);
}

// Takes over info and frees it, so callers pass a fresh lookup result straight in and have nothing
// to release. Null gives false.
bool HasAttribute(MonoCustomAttrInfo* info, ScriptingClassPtr attributeClass)
{
    if (info == nullptr)
        return false;
    const bool found = mono_custom_attrs_has_attr(info, attributeClass) != 0;
    mono_custom_attrs_free(info);
    return found;
}

// Whether the candidate passes the name, parameter-count and filter tests of a method search.
bool MatchesSearch(MonoMethod* method, const char* name, int parameterCount, int filter)
{
    const char* methodName = mono_method_get_name(method);
    // Comparing the first characters spares the strcmp call for names that already differ there.
    if (methodName[0] != name[0] || std::strcmp(methodName, name) != 0)
        return false;
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
        return false;
    const int count = static_cast<int>(mono_signature_get_param_count(signature));
    if (parameterCount != -1 && count != parameterCount)
        return false;
    if (IsGenericMethodDefinition(method))
        return false;
    // The filter bits are tested one by one and add up: static-only with no-parameters leaves
    // static methods without parameters, while static-only with instance-only rejects every
    // method.
    const bool isInstance = mono_signature_is_instance(signature) != 0;
    if ((filter & kScriptingMethodStaticOnly) && isInstance)
        return false;
    if ((filter & kScriptingMethodInstanceOnly) && !isInstance)
        return false;
    if ((filter & kScriptingMethodNoParameters) && count != 0)
        return false;
    return true;
}
}

// Measures the layout on two throwaway objects. A domain must be current on the calling thread,
// since both are allocated in it.
void scripting_layout_initialize()
{
    MonoArray* probe = mono_array_new(mono_domain_get(), mono_get_byte_class(), 1);
    // The address of element 0 less the array's own address is the size of the array header. At
    // index 0 the element size adds nothing to it.
    gLayout.arrayDataOffset = static_cast<size_t>(mono_array_addr_with_size(probe, 1, 0) - reinterpret_cast<char*>(probe));
    int32_t value = 0;
    // The boxed number is irrelevant; only the distance from the box to its data is kept.
    MonoObject* boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
    gLayout.boxedValueOffset = static_cast<size_t>(static_cast<char*>(mono_object_unbox(boxed)) - reinterpret_cast<char*>(boxed));
}

const ScriptingLayout& scripting_layout()
{
    return gLayout;
}

MonoDomain* scripting_domain_get()                       { return mono_domain_get(); }
MonoThread* scripting_thread_current()                   { return mono_thread_current(); }
// A thread the runtime did not create has to be attached before it touches managed objects.
MonoThread* scripting_thread_attach(MonoDomain* domain)  { return mono_thread_attach(domain); }
void        scripting_thread_detach(MonoThread* thread)  { mono_thread_detach(thread); }
void        scripting_gc_collect(int generation)         { CollectManagedGarbage(generation); }
int         scripting_gc_max_generation()                { return mono_gc_max_generation(); }
int64_t     scripting_gc_get_used_size()                 { return mono_gc_get_used_size(); }
int64_t     scripting_gc_get_heap_size()                 { return mono_gc_get_heap_size(); }

// The 1 pins the object: it is kept alive and its address stays fixed until the handle is freed.
ScriptingGCHandle scripting_gchandle_new(ScriptingObjectPtr object)          { return mono_gchandle_new(object, 1); }
// Does not keep the object alive. The 1 tracks resurrection, so the handle still finds the object
// while it is being finalized.
ScriptingGCHandle scripting_gchandle_weak_new(ScriptingObjectPtr object)     { return mono_gchandle_new_weakref(object, 1); }
ScriptingObjectPtr scripting_gchandle_get_target(ScriptingGCHandle handle)   { return mono_gchandle_get_target(handle); }
void scripting_gchandle_free(ScriptingGCHandle handle)                       { mono_gchandle_free(handle); }

ScriptingObjectPtr scripting_object_new(ScriptingClassPtr klass)     { return mono_object_new(mono_domain_get(), klass); }
ScriptingClassPtr scripting_object_get_class(ScriptingObjectPtr object) { return mono_object_get_class(object); }
unsigned scripting_object_get_size(ScriptingObjectPtr object)        { return mono_object_get_size(object); }

ScriptingMethodMono scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodMono method)
{
    return MakeScriptingMethod(mono_object_get_virtual_method(object, method.monoMethod));
}

// Searches only the methods the object's own class declares, as constructors are not inherited.
// Without a parameterless constructor nothing runs and the exception stays null. The exception
// pointer itself is required, since it is written unconditionally.
void scripting_object_invoke_default_constructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
        {
            ErrorString(Format("Error looking up signature for method %s.%s", mono_class_get_name(klass),
                               mono_method_get_name(method)).c_str());
            // A method that cannot be loaded is reported and passed over, so it does not keep a
            // usable constructor later in the list from being found.
            continue;
        }
        // Instance constructors are named .ctor; a static one is named .cctor and does not match.
        if (std::strcmp(mono_method_get_name(method), ".ctor") != 0 || mono_signature_get_param_count(signature) != 0)
            continue;
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(method, object, nullptr, &thrown);
        *exception = reinterpret_cast<ScriptingExceptionPtr>(thrown);
        return;
    }
}

// Null text makes the runtime return null, which is replaced so that callers get a string object.
ScriptingStringPtr scripting_string_new(const char* text)
{
    ScriptingStringPtr string = mono_string_new_wrapper(text);
    return string != nullptr ? string : EmptyString();
}

// The length counts UTF-8 bytes, not characters, and the text needs no terminator.
ScriptingStringPtr scripting_string_new(const char* text, unsigned length)
{
    ScriptingStringPtr string = mono_string_new_len(mono_domain_get(), text, length);
    return string != nullptr ? string : EmptyString();
}

// The text must end with a zero unit, by which the runtime finds its length. The const is cast
// away only to fit the runtime's parameter type.
ScriptingStringPtr scripting_string_new_utf16(const char16_t* text)
{
    ScriptingStringPtr string = mono_string_from_utf16(reinterpret_cast<mono_unichar2*>(const_cast<char16_t*>(text)));
    return string != nullptr ? string : EmptyString();
}

// Short ASCII strings are narrowed unit by unit, which saves the runtime's conversion and its
// temporary buffer; the others are converted to UTF-8 by the runtime.
TolvaStr scripting_cpp_string_for(ScriptingStringPtr string)
{
    if (string == nullptr)
        return TolvaStr();
    const int length = mono_string_length(string);
    const mono_unichar2* chars = mono_string_chars(string);
    if (static_cast<size_t>(length) <= kAsciiCopyLimit)
    {
        bool ascii = true;
        // The first unit of 128 or more ends the scan, because it takes more than one byte in
        // UTF-8 and cannot be narrowed.
        for (int i = 0; i < length && ascii; ++i)
            ascii = chars[i] < 128;
        if (ascii)
        {
            TolvaStr result(static_cast<size_t>(length), '\0');
            for (int i = 0; i < length; ++i)
                result[i] = static_cast<char>(chars[i]);
            return result;
        }
    }
    char* utf8 = mono_string_to_utf8(string);
    if (utf8 == nullptr)
        return TolvaStr();
    TolvaStr result(utf8);
    // The runtime allocated this buffer, so it goes back through the runtime's g_free, after the
    // copy has been made.
    g_free(utf8);
    return result;
}

// Keeps the UTF-16 units as they are: the runtime's temporary copy is read up to its terminator
// and then freed.
std::u16string scripting_cpp_wstring_for(ScriptingStringPtr string)
{
    if (string == nullptr)
        return std::u16string();
    mono_unichar2* utf16 = mono_string_to_utf16(string);
    if (utf16 == nullptr)
        return std::u16string();
    std::u16string result(reinterpret_cast<const char16_t*>(utf16));
    g_free(utf16);
    return result;
}

// The unnamed size is ignored, since the runtime knows the element size from the class.
ScriptingArrayPtr scripting_array_new(ScriptingClassPtr klass, size_t, size_t count)
{
    return mono_array_new(mono_domain_get(), klass, count);
}

// Creates a true rank-2 array, not an array of arrays: lengths 3 and 4 give one block of 12
// elements. The null lower bounds make both indices start at 0.
ScriptingArrayPtr scripting_array_new_2d(ScriptingClassPtr klass, size_t, size_t length0, size_t length1)
{
    uintptr_t lengths[] = {length0, length1};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(klass, 2), lengths, nullptr);
}

ScriptingArrayPtr scripting_array_new_3d(ScriptingClassPtr klass, size_t, size_t length0, size_t length1, size_t length2)
{
    // The runtime reads one length per dimension, so the number of entries must equal the rank
    // passed below.
    uintptr_t lengths[] = {length0, length1, length2};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(klass, 3), lengths, nullptr);
}

// Takes the class of the elements; rank is the number of dimensions, not a length.
ScriptingClassPtr scripting_class_get_array_class(ScriptingClassPtr klass, int rank)
{
    return mono_array_class_get(klass, static_cast<uint32_t>(rank));
}

// Passes the array on unchecked; where it may be null, scripting_array_length_safe gives 0
// instead.
size_t scripting_array_length(ScriptingArrayPtr array)           { return mono_array_length(array); }
size_t scripting_array_length_safe(ScriptingArrayPtr array)      { return array != nullptr ? mono_array_length(array) : 0; }
size_t mono_array_length_safe_wrapper(ScriptingArrayPtr array)   { return scripting_array_length_safe(array); }
// Expects the class of the array, whereas the next function expects the class of an element. For a
// reference class an element is one pointer wide.
int32_t scripting_array_element_size(ScriptingClassPtr arrayClass) { return mono_array_element_size(arrayClass); }
int32_t scripting_class_array_element_size(ScriptingClassPtr klass) { return mono_class_array_element_size(klass); }

ScriptingClassPtr scripting_class_from_name(MonoImage* image, const char* nameSpace, const char* name)
{
    return mono_class_from_name(image, nameSpace, name);
}

MonoImage* scripting_get_corlib()                                  { return mono_get_corlib(); }
const char* scripting_class_get_name(ScriptingClassPtr klass)      { return mono_class_get_name(klass); }
const char* scripting_class_get_namespace(ScriptingClassPtr klass) { return mono_class_get_namespace(klass); }
MonoImage* scripting_class_get_image(ScriptingClassPtr klass)      { return mono_class_get_image(klass); }
const char* scripting_class_get_image_name(ScriptingClassPtr klass) { return mono_image_get_name(mono_class_get_image(klass)); }
uint32_t scripting_class_get_flags(ScriptingClassPtr klass)        { return mono_class_get_flags(klass); }
ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass) { return mono_class_get_parent(klass); }
ScriptingClassPtr scripting_class_get_nesting_type(ScriptingClassPtr klass) { return mono_class_get_nesting_type(klass); }
ScriptingTypePtr scripting_class_get_type(ScriptingClassPtr klass) { return mono_class_get_type(klass); }
ScriptingTypePtr scripting_class_enum_basetype(ScriptingClassPtr klass) { return mono_class_enum_basetype(klass); }
// Includes the object header, for value types as well, so an unboxed value is smaller than this.
int32_t scripting_class_instance_size(ScriptingClassPtr klass)     { return mono_class_instance_size(klass); }

// The 1 lets interfaces count, so a class also passes for an interface it implements. A class
// counts as its own subclass.
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return mono_class_is_subclass_of(klass, parent, 1) != 0;
}

// The 0 leaves interfaces out: only klass and its chain of base classes are compared with parent.
bool scripting_class_has_parent(ScriptingClassPtr klass, ScriptingClassPtr parent)
{
    return mono_class_is_subclass_of(klass, parent, 0) != 0;
}

bool scripting_class_is_valuetype(ScriptingClassPtr klass) { return mono_class_is_valuetype(klass) != 0; }
bool scripting_class_is_enum(ScriptingClassPtr klass)      { return mono_class_is_enum(klass) != 0; }
bool scripting_class_is_generic(ScriptingClassPtr klass)   { return mono_class_is_generic(klass) != 0; }
bool scripting_class_is_inflated(ScriptingClassPtr klass)  { return mono_class_is_inflated(klass) != 0; }
bool scripting_class_is_abstract(ScriptingClassPtr klass)  { return mono_tolva_class_is_abstract(klass) != 0; }
bool scripting_class_is_interface(ScriptingClassPtr klass) { return mono_tolva_class_is_interface(klass) != 0; }

bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass)
{
    return HasAttribute(mono_custom_attrs_from_class(klass), attributeClass);
}

bool scripting_method_has_attribute(ScriptingMethodMono method, ScriptingClassPtr attributeClass)
{
    return HasAttribute(mono_custom_attrs_from_method(method.monoMethod), attributeClass);
}

bool scripting_field_has_attribute(ScriptingClassPtr klass, ScriptingFieldPtr field, ScriptingClassPtr attributeClass)
{
    return HasAttribute(mono_custom_attrs_from_field(klass, field), attributeClass);
}

// Gives the managed System.Type object that stands for the class in the current domain.
ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoType* type = mono_class_get_type(klass);
    if (type == nullptr)
        return nullptr;
    return reinterpret_cast<ScriptingObjectPtr>(mono_type_get_object(mono_domain_get(), type));
}

// The way back from scripting_class_get_object: the System.Type object is unwrapped to its type,
// and the type to its class.
ScriptingClassPtr scripting_class_from_systemtypeinstance(ScriptingObjectPtr type)
{
    if (type == nullptr)
        return nullptr;
    return mono_class_from_mono_type(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type)));
}

ScriptingClassPtr scripting_class_from_type(ScriptingTypePtr type) { return mono_class_from_mono_type(type); }
// Suits class and value types, whose type record refers to the class directly;
// scripting_class_from_type also handles primitives, arrays and generic instances.
ScriptingClassPtr scripting_type_get_class(ScriptingTypePtr type)  { return mono_type_get_class(type); }
int scripting_type_get_type(ScriptingTypePtr type)                 { return mono_type_get_type(type); }

TolvaStr scripting_type_get_name(ScriptingTypePtr type)
{
    char* name = mono_type_get_name(type);
    if (name == nullptr)
        return TolvaStr();
    TolvaStr result(name);
    // The runtime returned a newly allocated name, so it is freed once copied.
    g_free(name);
    return result;
}

// Packs the ID from bit 2 up, the sealed flag in bit 1 and a constant 1 in bit 0. The constant
// keeps the word for ID 0 apart from the 0 of a class that was given none. For example, ID 5
// sealed is 20 + 1 + 2 = 23. The shift leaves 30 bits for the ID.
void scripting_class_set_class_id(ScriptingClassPtr klass, int classID, bool sealed)
{
    const uint32_t word = (static_cast<uint32_t>(classID) << 2) | 1u | (sealed ? 2u : 0u);
    mono_class_set_userdata(klass, reinterpret_cast<void*>(static_cast<uintptr_t>(word)));
}

// Undoes the packing: 23 & 2 is set, so exactOnly becomes true, and 23 >> 2 gives ID 5. The flag
// is written before the validity test, so a caller must look at it only when the result is not -1.
int scripting_class_id_from_word(uint32_t word, bool* exactOnly)
{
    if (exactOnly != nullptr)
        *exactOnly = (word & 2u) != 0;
    if (word == 0 || word >= kClassIDWordInvalidFrom)
        return -1;
    return static_cast<int>(word >> 2);
}

int scripting_class_get_class_id(ScriptingClassPtr klass, bool* exactOnly)
{
    const uintptr_t word = reinterpret_cast<uintptr_t>(mono_class_get_userdata(klass));
    // The packed word has 32 bits, so narrowing the pointer-sized user data loses nothing that
    // scripting_class_set_class_id stored.
    return scripting_class_id_from_word(static_cast<uint32_t>(word), exactOnly);
}

ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name)
{
    return mono_class_get_field_from_name(klass, name);
}

const char* scripting_field_get_name(ScriptingFieldPtr field)        { return mono_field_get_name(field); }
ScriptingTypePtr scripting_field_get_type(ScriptingFieldPtr field)   { return mono_field_get_type(field); }
// Counted from the start of the object with its header, also for fields of value types; for
// unboxed data the header size has to be subtracted.
uint32_t scripting_field_get_offset(ScriptingFieldPtr field)         { return mono_field_get_offset(field); }
uint32_t scripting_field_get_flags(ScriptingFieldPtr field)          { return mono_field_get_flags(field); }
ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field) { return mono_field_get_parent(field); }
// The class of the field's value, unlike scripting_field_get_parent, which gives the class that
// declares the field.
ScriptingClassPtr scripting_field_get_class(ScriptingFieldPtr field)
{
    return mono_class_from_mono_type(mono_field_get_type(field));
}

// Appends to the vector without clearing it, and covers only fields that klass itself declares.
// The iterator must start as null; the runtime advances it and returns null at the end.
void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& fields)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        fields.push_back(field);
}

// Appends the methods klass itself declares, leaving out those whose signature cannot be loaded,
// as MakeScriptingMethod returns them empty.
void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethodMono>& methods)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        const ScriptingMethodMono handle = MakeScriptingMethod(method);
        if (!scripting_method_is_empty(handle))
            methods.push_back(handle);
    }
}

ScriptingMethodMono MakeScriptingMethod(MonoMethod* method)
{
    // A method whose signature the runtime cannot load is no method; the runtime reports the
    // loader failure itself, so there is no pending loader error to turn into an exception.
    if (method == nullptr || mono_method_signature(method) == nullptr)
        return ScriptingMethodMono{nullptr};
    return ScriptingMethodMono{method};
}

bool scripting_method_is_instance(ScriptingMethodMono method)
{
    // The static flag, read without loading the signature: a method has a target unless static.
    return method.monoMethod != nullptr && (mono_method_get_flags(method.monoMethod, nullptr) & kMethodAttributeStatic) == 0;
}

const char* scripting_method_get_name(ScriptingMethodMono method)        { return mono_method_get_name(method.monoMethod); }
ScriptingClassPtr scripting_method_get_class(ScriptingMethodMono method) { return mono_method_get_class(method.monoMethod); }

// Uses the signature unchecked. That holds for a non-empty handle from MakeScriptingMethod, which
// refuses methods without one; an empty handle must not be passed.
int scripting_method_get_argument_count(ScriptingMethodMono method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method.monoMethod)));
}

ScriptingTypePtr scripting_method_get_returntype(ScriptingMethodMono method)
{
    return mono_signature_get_return_type(mono_method_signature(method.monoMethod));
}

// Parameters can only be read in order through an iterator, so n = 2 makes three calls and keeps
// the third result. An n past the last parameter, or a negative one, gives null.
ScriptingTypePtr scripting_method_get_nth_argumenttype(ScriptingMethodMono method, int n)
{
    MonoMethodSignature* signature = mono_method_signature(method.monoMethod);
    void* iterator = nullptr;
    MonoType* type = nullptr;
    for (int i = 0; i <= n; ++i)
        type = mono_signature_get_params(signature, &iterator);
    return type;
}

ScriptingObjectPtr scripting_method_invoke(ScriptingMethodMono method, ScriptingObjectPtr object, void** arguments,
                                           ScriptingExceptionPtr* exception)
{
    // A parameterless void callback goes through its thunk (arguments, which it has none of, aside).
    MonoObject* thrown = nullptr;
    if (object != nullptr)
    {
        // Null for methods with parameters or a result, for static ones and for those of value
        // types; these take the general path below. The thunk already belongs to the object's
        // override.
        if (MonoVoidInstanceThunk thunk = GetVoidInstanceThunk(method.monoMethod, object))
        {
            thunk(object, &thrown);
            if (exception != nullptr)
                *exception = reinterpret_cast<ScriptingExceptionPtr>(thrown);
            // The method returns void, so there is no result to hand back.
            return nullptr;
        }
    }
    // The runtime calls exactly the method it is given: an instance call on an object resolves
    // the object's override first.
    MonoMethod* target = method.monoMethod;
    // A static method, or a call without an object, runs as given.
    if (object != nullptr && scripting_method_is_instance(method))
    {
        if (MonoMethod* override = mono_object_get_virtual_method(object, target))
            target = override;
    }
    MonoObject* result = mono_runtime_invoke(target, object, arguments, &thrown);
    // The exception is caught either way; a caller that passes null here does not learn of it.
    if (exception != nullptr)
        *exception = reinterpret_cast<ScriptingExceptionPtr>(thrown);
    return result;
}

// Takes the arguments as a managed array with one element per parameter, value types boxed. No
// override is looked up here: the given method itself runs, so a caller that wants the override
// gets it from scripting_object_get_virtual_method first.
ScriptingObjectPtr scripting_method_invoke_with_array(ScriptingMethodMono method, ScriptingObjectPtr object,
                                                      ScriptingArrayPtr arguments, ScriptingExceptionPtr* exception)
{
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke_array(method.monoMethod, object, arguments, &thrown);
    if (exception != nullptr)
        *exception = reinterpret_cast<ScriptingExceptionPtr>(thrown);
    return result;
}

ScriptingMethodMono scripting_class_find_method(ScriptingClassPtr klass, const char* name, int parameterCount, int filter)
{
    // Goes from klass towards the root, so a match in a derived class is found before one in its
    // base. A null klass skips the loop and gives the empty method.
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            // The first match in the runtime's order wins; with a parameterCount of -1 that may be
            // whichever overload comes first.
            if (MatchesSearch(method, name, parameterCount, filter))
                return MakeScriptingMethod(method);
        }
        if (filter & kScriptingMethodThisClassOnly)
            break;
    }
    return ScriptingMethodMono{nullptr};
}

ScriptingMethodMono scripting_class_get_method_from_name(ScriptingClassPtr klass, const char* name, int parameterCount)
{
    // No filter bits, so static and instance methods both match and base classes are searched too.
    return scripting_class_find_method(klass, name, parameterCount, 0);
}

// Accepts every parameter count, so it suits names that are not overloaded or callers that check
// the signature afterwards.
ScriptingMethodMono scripting_class_find_method_in_hierarchy(ScriptingClassPtr klass, const char* name, int filter)
{
    return klass != nullptr ? scripting_class_find_method(klass, name, -1, filter) : ScriptingMethodMono{nullptr};
}

// Searches klass and its bases but stops short of stopClass, so methods declared there or higher
// up are not found. A null stopClass, or one that is not a base of klass, leaves the whole chain
// to be searched.
ScriptingMethodMono scripting_class_find_method_below(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    for (MonoClass* current = klass; current != nullptr && current != stopClass; current = mono_class_get_parent(current))
    {
        // Limited to one class per step; a full search from here would climb past stopClass.
        const ScriptingMethodMono method = scripting_class_find_method(current, name, -1, kScriptingMethodThisClassOnly);
        if (!scripting_method_is_empty(method))
            return method;
    }
    return ScriptingMethodMono{nullptr};
}

// Climbs to the nearest class that is neither a generic definition nor a generic instance. A plain
// klass comes back at once, and an instance of a generic class with a plain base gives that base.
// The climb also ends at stopClass, generic or not, or with null.
ScriptingClassPtr scripting_class_skip_generic_bases(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    while (klass != nullptr && klass != stopClass && (scripting_class_is_generic(klass) || scripting_class_is_inflated(klass)))
        klass = mono_class_get_parent(klass);
    return klass;
}

// Describes the managed method whose compiled code contains the address, and returns false when
// there is none. On false the names in info keep their former contents, so they may be read only
// after true.
bool scripting_get_managed_frame_info(const void* address, ScriptingFrameInfo& info)
{
    info.lineNumber = 0;
    info.sourceFile.clear();
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return false;
    MonoJitInfo* jitInfo = mono_jit_info_table_find(domain, const_cast<void*>(address));
    if (jitInfo == nullptr)
        return false;
    MonoMethod* method = mono_jit_info_get_method(jitInfo);
    if (method == nullptr)
        return false;
    info.methodName = mono_method_get_name(method);
    // The 1 adds the parameter types to the name, which tells overloads apart.
    char* fullName = mono_method_full_name(method, 1);
    info.fullMethodName = fullName != nullptr ? fullName : "";
    // No null check is needed, as g_free accepts null.
    g_free(fullName);
    info.imageName = mono_image_get_name(mono_class_get_image(mono_method_get_class(method)));
    // The debug lookup wants a byte offset into the method's compiled code: code starting at
    // 0x1000 and an address of 0x1024 give 0x24.
    const uint32_t offset = static_cast<uint32_t>(static_cast<const char*>(address) -
                                                  static_cast<const char*>(mono_jit_info_get_code_start(jitInfo)));
    MonoDebugSourceLocation* location = mono_debug_lookup_source_location(method, offset, domain);
    if (location != nullptr)
    {
        info.sourceFile = location->source_file != nullptr ? location->source_file : "";
        info.lineNumber = static_cast<int>(location->row);
        // Releases the record, so its file name and row are taken over beforehand.
        mono_debug_free_source_location(location);
    }
    return true;
}

// Only marks the exception as pending and returns; it is raised in managed code once the native
// binding returns, so the binding should return without further managed work. The 0 keeps an
// exception that is already pending.
void scripting_raise_exception(ScriptingExceptionPtr exception)
{
    mono_runtime_set_pending_exception(exception, 0);
}

// Collects through the managed GC.Collect method, and does nothing when the class or the method is
// not found.
void CollectManagedGarbage(int generation)
{
    MonoClass* gcClass = mono_class_from_name(mono_get_corlib(), "System", "GC");
    // The 1 selects the overload with one parameter, the generation.
    MonoMethod* collect = gcClass != nullptr ? mono_class_get_method_from_name(gcClass, "Collect", 1) : nullptr;
    if (collect == nullptr)
        return;
    // The runtime takes value-type arguments by address, hence the pointer to the parameter.
    void* arguments[] = {&generation};
    MonoObject* exception = nullptr;
    // The object is null because the method is static. A thrown exception ends up in the local and
    // is dropped.
    mono_runtime_invoke(collect, nullptr, arguments, &exception);
}
