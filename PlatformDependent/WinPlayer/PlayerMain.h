#pragma once

#include <cstdio>

// Runs the player with the process arguments and returns the process exit code.
// Messages go to `out`. Only batch mode (-batchmode) runs to completion so far.
int PlayerMain(int argc, const char* const* argv, std::FILE* out);

// The line the player prints first: "Tolva Player <engine version>".
const char* GetPlayerVersionLine();
