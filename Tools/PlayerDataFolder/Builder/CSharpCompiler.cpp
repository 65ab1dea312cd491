#include "Tools/PlayerDataFolder/Builder/CSharpCompiler.h"

#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace GameBuilder
{
bool RunCompiler(const BuildSources& sources, const std::vector<std::string>& arguments, const std::string& folder, int& status)
{
    // The compiler is spawned, not forked: a sanitized builder maps much memory, and copying its
    // page tables for a moment took more time than starting the compiler.
    std::vector<char*> argv = {const_cast<char*>(sources.compiler.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    pid_t child = -1;
    if (posix_spawn_file_actions_init(&actions) == 0)
    {
        if (posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0 ||
            posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            child = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    if (child < 0)
    {
        status = W_EXITCODE(127, 0);
        return true;
    }
    return waitpid(child, &status, 0) == child;
}
}
