#pragma once

#include <string>
#include <vector>

// The C# compiler a build runs for the game's scripts. Each build folder keeps a copy of the
// installed compiler's assembly compiled ahead of time into machine code beside it
// ("<copy>.so"), made by the build; the builder runs that copy with the scripting runtime's
// program, which spares the compiler's process the compiling of most of its own code to machine
// code at its start. The copy is run only while it is the installed assembly (the same size and
// modification time: the build copies it with its time) and its image is there; otherwise, or when
// the runtime's program cannot be started, the compiler program itself is run. Either way the same
// compiler compiles the same scripts with the same arguments.
namespace GameBuilder
{
struct BuildSources;

// The command that runs the compiler on arguments: the copy with its image when it can be run,
// else the compiler program.
std::vector<std::string> CompilerCommand(const BuildSources& sources, const std::vector<std::string>& arguments);

// Runs the compiler on arguments in folder and waits for it, its wait status in status; a compiler
// that cannot be started (nor its folder entered) has the exit code 127, as a shell gives it. False
// when the wait failed.
bool RunCompiler(const BuildSources& sources, const std::vector<std::string>& arguments, const std::string& folder, int& status);
}
