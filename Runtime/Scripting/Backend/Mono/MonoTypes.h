#pragma once

// The handles and small value types of the Mono runtime as the engine sees them: opaque records
// owned by the runtime, never dereferenced by engine code except where the runtime reports the
// layout at start-up. The runtime library is loaded at run time; its headers are not used.

#include "External/Mono/MonoHandleTypes.h"

#include <cstdint>

// Types the runtime's own headers give other shapes: only ever handled through pointers.
struct MonoCustomAttrInfo;
struct MonoError;

// Status of an image or assembly open; 0 is success.
enum MonoImageOpenStatus
{
    MONO_IMAGE_OK = 0,
    MONO_IMAGE_ERROR_ERRNO,
    MONO_IMAGE_MISSING_ASSEMBLYREF,
    MONO_IMAGE_IMAGE_INVALID
};

// A source position of compiled managed code, as the runtime's debug information gives it.
struct MonoDebugSourceLocation
{
    char*    source_file;
    uint32_t row;
    uint32_t column;
    uint32_t il_offset;
};

// Format of the runtime's debug information; 1 is the symbol files beside the images.
enum MonoDebugFormat
{
    MONO_DEBUG_FORMAT_NONE = 0,
    MONO_DEBUG_FORMAT_MONO = 1
};

typedef int (*MonoBreakPolicyFunc)(MonoMethod* method);

// Type-kind codes of mono_type_get_type that the engine reads.
enum
{
    MONO_TYPE_BOOLEAN = 0x02,
    MONO_TYPE_CHAR = 0x03,
    MONO_TYPE_I1 = 0x04,
    MONO_TYPE_U1 = 0x05,
    MONO_TYPE_I2 = 0x06,
    MONO_TYPE_U2 = 0x07,
    MONO_TYPE_I4 = 0x08,
    MONO_TYPE_U4 = 0x09,
    MONO_TYPE_I8 = 0x0a,
    MONO_TYPE_U8 = 0x0b,
    MONO_TYPE_R4 = 0x0c,
    MONO_TYPE_R8 = 0x0d,
    MONO_TYPE_STRING = 0x0e,
    MONO_TYPE_VALUETYPE = 0x11,
    MONO_TYPE_CLASS = 0x12,
    MONO_TYPE_GENERICINST = 0x15,
    MONO_TYPE_SZARRAY = 0x1d,
    MONO_TYPE_OBJECT = 0x1c,
    MONO_TYPE_ENUM = 0x55
};
