#pragma once

// <regex> for the scenario programs. GCC 12 reports the library's own automaton states as maybe
// uninitialized where it moves them while compiling a pattern; the report is false, and is kept
// out of the builds that fail on a warning.

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
