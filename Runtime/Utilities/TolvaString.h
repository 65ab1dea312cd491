#pragma once

#include <string>

// The engine's string. Its allocations are charged to the String label once the memory
// manager's labelled standard allocator exists.
typedef std::string TolvaStr;
