#pragma once

#include <string>
#include <vector>

// The C# compiler a build runs for the game's scripts.
namespace GameBuilder
{
struct BuildSources;

// Runs the compiler on arguments in folder and waits for it, its wait status in status; a compiler
// that cannot be started (nor its folder entered) has the exit code 127, as a shell gives it. False
// when the wait failed.
bool RunCompiler(const BuildSources& sources, const std::vector<std::string>& arguments, const std::string& folder, int& status);
}
