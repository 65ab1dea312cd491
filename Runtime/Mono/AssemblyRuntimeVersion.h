#pragma once

// The runtime version an assembly file was built for: the version text of its metadata root
// ("v4.0.30319" for the 4.x class libraries).

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>
#include <cstdint>

// The version text of the assembly file at path; empty when the file cannot be read or is not an
// assembly.
TolvaStr ReadAssemblyRuntimeVersion(const TolvaStr& path);

// The same for an assembly's bytes.
TolvaStr ReadAssemblyRuntimeVersion(const uint8_t* data, size_t size);
