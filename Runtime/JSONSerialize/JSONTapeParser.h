#pragma once

#include <cstddef>

namespace simdjson { namespace dom { class parser; } }

// The vectorised parsers of the JSON reader. Each thread keeps one between its readers: its
// buffers grow to the longest text the thread has read (up to kKeptTapeTextCapacity bytes) and
// serve the next reader without being allocated or faulted in again. A reader made while another
// one on the thread holds the kept parser gets a parser of its own.
const size_t kKeptTapeTextCapacity = 16 << 20;

// A parser for text of length bytes nested at most maxDepth deep: the thread's kept one when it is
// free, else a new one; null when its buffers cannot be had.
simdjson::dom::parser* TakeTapeParser(size_t length, size_t maxDepth);
// Hands back a parser TakeTapeParser gave (null is ignored): the kept one stays with the thread
// unless it grew past kKeptTapeTextCapacity, any other is freed.
void GiveTapeParser(simdjson::dom::parser* parser);
