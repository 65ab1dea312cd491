#pragma once

// The small file and text steps the online services share: whole files written with the
// services' file flags, files read in chunks through a lent buffer, JSON strings, and the check
// that a name from a script or a server is one plain path component.

#include "Runtime/Utilities/TolvaString.h"

#include <cstddef>

// Creates the file when missing and replaces its content by the bytes, with the services' file
// flags; true when every byte was written.
bool WriteCloudFile(const TolvaStr& path, const void* bytes, size_t size);
// The whole file read through the buffer, at most size bytes at a time; false when it cannot be
// opened or read, or without a buffer.
bool ReadCloudFileInChunks(const TolvaStr& path, char* buffer, size_t size, TolvaStr& out);

// Appends text as a JSON string, quoted and escaped.
void AppendJsonString(TolvaStr& out, const TolvaStr& text);

// Whether the name is one path component that cannot leave the folder it is joined to: not empty,
// not "." or "..", at most 255 bytes of ASCII letters, digits, "-", "_", "." and " ".
bool IsSafeCloudFileName(const TolvaStr& name);
