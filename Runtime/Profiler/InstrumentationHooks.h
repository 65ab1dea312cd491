#pragma once

// Measuring a compiled function that has no markers of its own: its first instructions are
// replaced by a jump to a trampoline that begins a profiler sample named after it, runs the moved
// instructions and continues in the function; the sample ends when the function returns.
//
// The trampoline is written for x86-64 code in the System V convention. It keeps every argument
// register (integer and vector) and the return values, swaps the return address for its exit
// stub and keeps the real one on the calling thread's return stack. Its page lies within 2 GiB of
// the function, so that a five-byte relative jump reaches it, and is written before it is made
// executable. A function whose first five bytes hold a call, a jump, a return or an address
// relative to the instruction pointer cannot be moved and is not measured.
//
// Unhooking puts the function's bytes back; a trampoline page is never given back, as a call in
// progress may still return through it, and a marker lives as long as the process, as frames
// refer to it.

#include <cstddef>

namespace InstrumentationHooks
{
// Hooks the function; true when it is hooked afterwards (also when it was already), false for an
// empty name or a null address, or when its first instructions cannot be moved.
bool Instrument(const char* name, const void* code, size_t codeSize);
// Restores the function's bytes.
void Uninstrument(const char* name);
void UninstrumentAll();
bool IsInstrumented(const char* name);
// Hooked calls in progress on the calling thread.
int GetReturnStackDepth();
}
