#pragma once

// Builds the command list of a script class for one transfer kind: the class's serialization
// callbacks around its fields, its script base classes' fields first, and for every field that
// ShouldTransferField accepts the command that handles its type under that kind; nested
// serializable classes and structs are flattened behind their command.

#include "Runtime/Mono/Serialization/SerializableFields.h"

// Appends the commands of context.klass for the context's key; nothing for a key whose kind has
// no emitter here.
void EmitSerializationCommandsForClass(const CommandBuildContext& context, SerializationCommandList& list, bool isBaseClass);

// The argument block of a plain field (element class and type code are the field's own) and of
// an array or list field (those of the element record).
SerializationCommandArgs MakeFieldCommandArgs(const SerializedFieldInfo& info);
SerializationCommandArgs MakeElementCommandArgs(const SerializedFieldInfo& elementInfo);
