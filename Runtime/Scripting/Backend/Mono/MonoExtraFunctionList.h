// Entry points of the runtime library the engine needs on this machine beyond the designed table:
// pending exceptions (bindings raise by setting one and returning), managed layouts asked of the
// runtime rather than assumed, and the method of a code address. Resolved after the table, in
// this order, every one required. The method flags and unmanaged thunks serve the fast call of
// parameterless callbacks. Include after defining MONO_FUNCTION; it undefines it.

MONO_FUNCTION(mono_bool, mono_runtime_set_pending_exception, (MonoException* exception, mono_bool overwrite))
MONO_FUNCTION(MonoMethod*, mono_jit_info_get_method, (MonoJitInfo* info))
MONO_FUNCTION(uintptr_t, mono_array_length, (MonoArray* array))
MONO_FUNCTION(int, mono_string_length, (MonoString* string))
MONO_FUNCTION(mono_unichar2*, mono_string_chars, (MonoString* string))
MONO_FUNCTION(MonoType*, mono_reflection_type_get_type, (MonoReflectionType* type))
MONO_FUNCTION(MonoDomain*, mono_object_get_domain, (MonoObject* object))
MONO_FUNCTION(uint32_t, mono_method_get_flags, (MonoMethod* method, uint32_t* implementationFlags))
MONO_FUNCTION(void*, mono_method_get_unmanaged_thunk, (MonoMethod* method))

#undef MONO_FUNCTION
