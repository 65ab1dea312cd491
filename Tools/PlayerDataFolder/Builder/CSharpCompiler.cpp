#include "Tools/PlayerDataFolder/Builder/CSharpCompiler.h"

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace GameBuilder
{
namespace
{
// Whether the build folder's copy of the compiler's assembly is the installed one, with its image.
bool CompiledCopyIsCurrent(const BuildSources& sources)
{
    if (sources.runtimeProgram.empty() || sources.compilerAssembly.empty() || sources.compiledCompilerCopy.empty())
        return false;
    struct stat installed = {}, copy = {}, image = {};
    return stat(sources.compilerAssembly.c_str(), &installed) == 0 && stat(sources.compiledCompilerCopy.c_str(), &copy) == 0 &&
           stat((sources.compiledCompilerCopy + ".so").c_str(), &image) == 0 && S_ISREG(copy.st_mode) && S_ISREG(image.st_mode) &&
           installed.st_size == copy.st_size && installed.st_mtim.tv_sec == copy.st_mtim.tv_sec &&
           installed.st_mtim.tv_nsec == copy.st_mtim.tv_nsec;
}

// Starts command in folder; the process's identifier, or -1 when it could not be started. The
// builder is not copied for it (the process is spawned, not forked): a sanitized builder maps much
// memory, and copying its page tables for a moment took more time than starting the compiler.
pid_t Spawn(const std::vector<std::string>& command, const std::string& folder)
{
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    pid_t child = -1;
    if (posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0 ||
        posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        child = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}
}

std::vector<std::string> CompilerCommand(const BuildSources& sources, const std::vector<std::string>& arguments)
{
    std::vector<std::string> command;
    if (CompiledCopyIsCurrent(sources))
        command = {sources.runtimeProgram, "--hybrid-aot", sources.compiledCompilerCopy};
    else
        command = {sources.compiler};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

bool RunCompiler(const BuildSources& sources, const std::vector<std::string>& arguments, const std::string& folder, int& status)
{
    std::vector<std::string> command = CompilerCommand(sources, arguments);
    pid_t child = Spawn(command, folder);
    if (child < 0 && command.front() != sources.compiler)
    {
        command.erase(command.begin(), command.end() - std::ptrdiff_t(arguments.size()));
        command.insert(command.begin(), sources.compiler);
        child = Spawn(command, folder);
    }
    if (child < 0)
    {
        status = W_EXITCODE(127, 0);
        return true;
    }
    return waitpid(child, &status, 0) == child;
}
}
