/*
 * Loads the engine's assembly and then the game's into the scripting runtime, and appends to the
 * caller's list the classes of the game that can be made into a component or a scriptable object.
 * The engine's image supplies the two base classes that the game's classes are tested against. If
 * either load fails, no class is added.
 */
#include "Tools/PlayerDataFolder/Builder/ScriptClasses.h"

#include "Runtime/Mono/AssemblyClasses.h"
#include "Runtime/Mono/LoadMonoAssembly.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <filesystem>

namespace GameBuilder
{
namespace
{
MonoImage* LoadImage(const std::string& managedFolder, const std::string& assembly, std::string& error)
{
    const std::string path = (std::filesystem::path(managedFolder) / assembly).string();
    MonoAssembly* loaded = LoadMonoAssembly(TolvaStr(path.c_str()));
    if (loaded == nullptr)
        error = path + ": the scripting runtime cannot load this assembly";
    return loaded != nullptr ? mono_assembly_get_image(loaded) : nullptr;
}
}

bool ListScriptClasses(const std::string& managedFolder, const std::string& engineAssembly, const std::string& gameAssembly,
                       std::vector<ScriptClass>& classes, std::string& error)
{
    MonoImage* engine = LoadImage(managedFolder, engineAssembly, error);
    // Tried only once the engine's assembly is loaded, so error keeps the message of the first
    // failure.
    MonoImage* game = engine != nullptr ? LoadImage(managedFolder, gameAssembly, error) : nullptr;
    if (game == nullptr)
        return false;
    ScriptingClassPtr behaviour = scripting_class_from_name(engine, "TolvaEngine", "MonoBehaviour");
    ScriptingClassPtr scriptableObject = scripting_class_from_name(engine, "TolvaEngine", "ScriptableObject");
    for (ScriptingClassPtr klass : GetAssemblyImageClasses(game))
    {
        if (scripting_class_get_nesting_type(klass) != nullptr || scripting_class_is_abstract(klass) ||
            scripting_class_is_generic(klass))
            continue;
        // Indirect descendants count too: a concrete class derived from an abstract behaviour is
        // listed although its base was skipped above.
        if (!scripting_class_is_subclass_of(klass, behaviour) && !scripting_class_is_subclass_of(klass, scriptableObject))
            continue;
        ScriptClass script;
        script.className = scripting_class_get_name(klass);
        script.nameSpace = scripting_class_get_namespace(klass);
        classes.push_back(std::move(script));
    }
    return true;
}
}
