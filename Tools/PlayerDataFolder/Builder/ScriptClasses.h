#pragma once

#include <string>
#include <vector>

// The script classes of a built game: every class of its script assembly that a script component
// or a scriptable object can be made of (derived from MonoBehaviour or ScriptableObject, neither
// abstract, generic nor nested). Each gets a script record in the data folder and a place in the
// scripting manager's script list, so that the player finds it by name.
namespace GameBuilder
{
struct ScriptClass
{
    std::string className;      // without namespace
    std::string nameSpace;      // empty for the global namespace
    int executionOrder = 0;     // the order of its behaviours' updates among the game's scripts

    std::string FullName() const { return nameSpace.empty() ? className : nameSpace + "." + className; }
};

// Loads the engine assembly and the game's script assembly from the data folder's "Managed" into
// the running scripting runtime and lists the script classes in the assembly's order; false with
// the error when an assembly cannot be loaded.
bool ListScriptClasses(const std::string& managedFolder, const std::string& engineAssembly, const std::string& gameAssembly,
                       std::vector<ScriptClass>& classes, std::string& error);
}
