#pragma once

#include "Runtime/Allocator/STLAllocator.h"

#include <string>

// The engine's string: a standard string whose memory is charged to the String label and to the
// allocation root current when it was made.
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, MemLabelIdentifier_String, 16>> TolvaStr;
