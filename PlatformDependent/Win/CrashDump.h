#pragma once

#include "External/Win32/CrashFilter.h"

#include <cstdint>

namespace tolva { class WindowsFileTool; }

// The crash dump "crash.dmp", a format of our own (little-endian):
//   "TCDM", version 1 (u32), signal (u32), signal code (i32), exception code (u32),
//   thread id (u32), faulting address (u64), register count (u32) and the registers (u64 each,
//   the processor context's general registers in their kernel order), frame count (u32) and the
//   return addresses of the frame-pointer walk (u64 each), module count (u32) and per module its
//   base (u64), size (u64), path length (u16) and path bytes.
// It holds no memory contents: stack and heap bytes can hold secrets.

const uint32_t kCrashDumpVersion = 1;
const int kCrashDumpMaxFrames = 256;

// Writes the dump of a crash into an open file; safe in a signal handler. False when a write
// failed.
bool    WriteCrashDump(tolva::WindowsFileTool& tool, int file, const EXCEPTION_POINTERS& exception);
