#pragma once

// The engine's layer over the Mono runtime: managed objects, strings and arrays, classes, fields
// and methods, domains, threads, garbage-collector handles. Every call goes through the runtime's
// entry-point table (Backend/Mono/MonoFunctions.h), which must be filled and the root domain
// made first. The layer takes no lock; the runtime locks for itself.

#include "Runtime/Profiler/ProfilerScripting.h"
#include "Runtime/Scripting/Backend/Mono/MonoTypes.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <string>
#include <vector>

typedef MonoObject*     ScriptingObjectPtr;
typedef MonoClass*      ScriptingClassPtr;
typedef MonoString*     ScriptingStringPtr;
typedef MonoArray*      ScriptingArrayPtr;
typedef MonoException*  ScriptingExceptionPtr;
typedef MonoClassField* ScriptingFieldPtr;
typedef MonoType*       ScriptingTypePtr;
typedef uint32_t        ScriptingGCHandle;

// Filter bits of method searches.
enum ScriptingMethodFilter
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8
};

// The managed layout of this runtime, asked of it once the root domain exists.
struct ScriptingLayout
{
    size_t arrayDataOffset;   // bytes from an array's start to its first element
    size_t boxedValueOffset;  // bytes from a boxed value's start to the value
};

// Measures the layout; called once by the runtime's start, after the root domain exists.
void scripting_layout_initialize();
const ScriptingLayout& scripting_layout();

// Domains, threads and the collector.
MonoDomain* scripting_domain_get();
MonoThread* scripting_thread_current();
MonoThread* scripting_thread_attach(MonoDomain* domain);
void        scripting_thread_detach(MonoThread* thread);
void        scripting_gc_collect(int generation);     // see CollectManagedGarbage for native callers
int         scripting_gc_max_generation();
int64_t     scripting_gc_get_used_size();
int64_t     scripting_gc_get_heap_size();
ScriptingGCHandle  scripting_gchandle_new(ScriptingObjectPtr object);       // strong and pinned
ScriptingGCHandle  scripting_gchandle_weak_new(ScriptingObjectPtr object);  // tracks resurrection
ScriptingObjectPtr scripting_gchandle_get_target(ScriptingGCHandle handle); // null: weak target gone
void               scripting_gchandle_free(ScriptingGCHandle handle);

// Objects, strings and arrays.
ScriptingObjectPtr  scripting_object_new(ScriptingClassPtr klass);          // no constructor runs
ScriptingClassPtr   scripting_object_get_class(ScriptingObjectPtr object);
unsigned            scripting_object_get_size(ScriptingObjectPtr object);
ScriptingMethodMono scripting_object_get_virtual_method(ScriptingObjectPtr object, ScriptingMethodMono method);
// Runs the parameterless ".ctor" of the object's class, when there is one; its managed exception
// goes to exception (null when none ran or it did not throw).
void                scripting_object_invoke_default_constructor(ScriptingObjectPtr object, ScriptingExceptionPtr* exception);
inline ScriptingObjectPtr scripting_object_as_handle(ScriptingObjectPtr object) { return object; }

ScriptingStringPtr scripting_string_new(const char* text);                  // never null: "" on failure
ScriptingStringPtr scripting_string_new(const char* text, unsigned length); // never null
ScriptingStringPtr scripting_string_new_utf16(const char16_t* text);        // never null
TolvaStr           scripting_cpp_string_for(ScriptingStringPtr string);     // null: ""
std::u16string     scripting_cpp_wstring_for(ScriptingStringPtr string);    // null: empty

ScriptingArrayPtr scripting_array_new(ScriptingClassPtr klass, size_t elementSize, size_t count);
ScriptingArrayPtr scripting_array_new_2d(ScriptingClassPtr klass, size_t elementSize, size_t length0, size_t length1);
ScriptingArrayPtr scripting_array_new_3d(ScriptingClassPtr klass, size_t elementSize, size_t length0, size_t length1,
                                         size_t length2);
ScriptingClassPtr scripting_class_get_array_class(ScriptingClassPtr klass, int rank);
// Address of element index; no bounds check.
inline void* scripting_array_element_ptr(ScriptingArrayPtr array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + scripting_layout().arrayDataOffset + index * elementSize;
}
size_t  scripting_array_length(ScriptingArrayPtr array);                    // array not null
size_t  scripting_array_length_safe(ScriptingArrayPtr array);               // 0 for null
size_t  mono_array_length_safe_wrapper(ScriptingArrayPtr array);            // 0 for null
int32_t scripting_array_element_size(ScriptingClassPtr arrayClass);
int32_t scripting_class_array_element_size(ScriptingClassPtr klass);

// Classes and types.
ScriptingClassPtr scripting_class_from_name(MonoImage* image, const char* nameSpace, const char* name);
MonoImage*        scripting_get_corlib();
const char*       scripting_class_get_name(ScriptingClassPtr klass);
const char*       scripting_class_get_namespace(ScriptingClassPtr klass);
MonoImage*        scripting_class_get_image(ScriptingClassPtr klass);
const char*       scripting_class_get_image_name(ScriptingClassPtr klass);
uint32_t          scripting_class_get_flags(ScriptingClassPtr klass);
ScriptingClassPtr scripting_class_get_parent(ScriptingClassPtr klass);      // null at the root
ScriptingClassPtr scripting_class_get_nesting_type(ScriptingClassPtr klass);
ScriptingTypePtr  scripting_class_get_type(ScriptingClassPtr klass);
ScriptingTypePtr  scripting_class_enum_basetype(ScriptingClassPtr klass);
int32_t           scripting_class_instance_size(ScriptingClassPtr klass);
bool scripting_class_is_subclass_of(ScriptingClassPtr klass, ScriptingClassPtr parent); // interfaces too
bool scripting_class_has_parent(ScriptingClassPtr klass, ScriptingClassPtr parent);     // classes only
bool scripting_class_is_valuetype(ScriptingClassPtr klass);
bool scripting_class_is_enum(ScriptingClassPtr klass);
bool scripting_class_is_generic(ScriptingClassPtr klass);                   // a generic definition
bool scripting_class_is_inflated(ScriptingClassPtr klass);                  // a generic instance
bool scripting_class_is_abstract(ScriptingClassPtr klass);
bool scripting_class_is_interface(ScriptingClassPtr klass);
bool scripting_class_has_attribute(ScriptingClassPtr klass, ScriptingClassPtr attributeClass);
bool scripting_method_has_attribute(ScriptingMethodMono method, ScriptingClassPtr attributeClass);
bool scripting_field_has_attribute(ScriptingClassPtr klass, ScriptingFieldPtr field, ScriptingClassPtr attributeClass);
ScriptingObjectPtr scripting_class_get_object(ScriptingClassPtr klass);     // the System.Type; null without
ScriptingClassPtr  scripting_class_from_systemtypeinstance(ScriptingObjectPtr type); // null for null
ScriptingClassPtr  scripting_class_from_type(ScriptingTypePtr type);
ScriptingClassPtr  scripting_type_get_class(ScriptingTypePtr type);
int                scripting_type_get_type(ScriptingTypePtr type);          // the runtime's type-kind code
TolvaStr           scripting_type_get_name(ScriptingTypePtr type);

// The class-ID word: (class ID << 2) | 1, | 2 for a sealed engine class; -1 reads as none.
void scripting_class_set_class_id(ScriptingClassPtr klass, int classID, bool sealed);
// The engine class ID the class mirrors, -1 when none; exactOnly receives bit 1 when not null.
int  scripting_class_get_class_id(ScriptingClassPtr klass, bool* exactOnly = nullptr);
// Decodes a class-ID word (see above); -1 for 0 and for 0xFFFFFFFC and above.
int  scripting_class_id_from_word(uint32_t word, bool* exactOnly = nullptr);

// Fields.
ScriptingFieldPtr scripting_class_get_field_from_name(ScriptingClassPtr klass, const char* name);
const char*       scripting_field_get_name(ScriptingFieldPtr field);
ScriptingTypePtr  scripting_field_get_type(ScriptingFieldPtr field);
uint32_t          scripting_field_get_offset(ScriptingFieldPtr field);      // from the object's start
uint32_t          scripting_field_get_flags(ScriptingFieldPtr field);
ScriptingClassPtr scripting_field_get_parent(ScriptingFieldPtr field);
ScriptingClassPtr scripting_field_get_class(ScriptingFieldPtr field);
inline bool       scripting_field_is_public(uint32_t flags) { return (flags & 0xF) == 6; }
void scripting_class_get_fields(ScriptingClassPtr klass, std::vector<ScriptingFieldPtr>& fields);
void scripting_class_get_methods(ScriptingClassPtr klass, std::vector<ScriptingMethodMono>& methods);

// Methods. A method handle is empty when its runtime method is null.
ScriptingMethodMono MakeScriptingMethod(MonoMethod* method);                // empty when the signature fails
inline bool         scripting_method_is_empty(ScriptingMethodMono method) { return method.monoMethod == nullptr; }
bool                scripting_method_is_instance(ScriptingMethodMono method);
const char*         scripting_method_get_name(ScriptingMethodMono method);
ScriptingClassPtr   scripting_method_get_class(ScriptingMethodMono method);
int                 scripting_method_get_argument_count(ScriptingMethodMono method);
ScriptingTypePtr    scripting_method_get_returntype(ScriptingMethodMono method);
ScriptingTypePtr    scripting_method_get_nth_argumenttype(ScriptingMethodMono method, int n);
// Calls the method on object (null for static methods) with the runtime's argument array; an
// instance method runs as the object's override of it.
ScriptingObjectPtr  scripting_method_invoke(ScriptingMethodMono method, ScriptingObjectPtr object, void** arguments,
                                            ScriptingExceptionPtr* exception);
// Calls exactly the method on object (null for static methods) with the arguments of a managed
// object array, unboxing those the method takes by value.
ScriptingObjectPtr  scripting_method_invoke_with_array(ScriptingMethodMono method, ScriptingObjectPtr object,
                                                       ScriptingArrayPtr arguments, ScriptingExceptionPtr* exception);

// The first method of that name (any parameter count for -1) passing the filter bits, in the
// class and then its bases (unless kScriptingMethodThisClassOnly); generic method definitions
// never match.
ScriptingMethodMono scripting_class_find_method(ScriptingClassPtr klass, const char* name, int parameterCount, int filter);
ScriptingMethodMono scripting_class_get_method_from_name(ScriptingClassPtr klass, const char* name, int parameterCount);
ScriptingMethodMono scripting_class_find_method_in_hierarchy(ScriptingClassPtr klass, const char* name, int filter);
// Searches class after class up from klass, stopping before stopClass or at the root.
ScriptingMethodMono scripting_class_find_method_below(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass);
// Moves up past generic definitions and instances until stopClass.
ScriptingClassPtr   scripting_class_skip_generic_bases(ScriptingClassPtr klass, ScriptingClassPtr stopClass);

// What the runtime knows of a native code address.
struct ScriptingFrameInfo
{
    int      lineNumber;
    TolvaStr sourceFile;
    TolvaStr methodName;
    TolvaStr fullMethodName;   // with its signature
    TolvaStr imageName;
};
// False without a current domain or outside code the runtime compiled.
bool scripting_get_managed_frame_info(const void* address, ScriptingFrameInfo& info);

// Sets a managed exception pending in the calling binding; the binding must return at once.
void scripting_raise_exception(ScriptingExceptionPtr exception);

// A garbage collection up to the generation, run through managed code (the collector refuses a
// direct call from native code).
void CollectManagedGarbage(int generation);
