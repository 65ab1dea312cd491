/*
 * Parses game.json and the scene files it lists into a GameFolder and gathers sorted lists of
 * scripts, assets and plugin assemblies beside them. ReadGameFolder runs the steps and stops at
 * the first error, which carries the place in the JSON where one is known. The descriptions are
 * read before folders are listed, so a bad scene name costs no directory walk. Listing is lenient
 * where parsing is strict: a folder that is absent or cannot be opened gives an empty list, while
 * an unknown key, a repeated scene or a bad script library ends the read.
 */
#include "Tools/PlayerDataFolder/Builder/GameFolder.h"

#include <algorithm>
#include <filesystem>

namespace GameBuilder
{
namespace
{
namespace fs = std::filesystem;

// Holds an object to the keys in known, so that a misspelt key is reported at its own place in the
// file instead of being ignored. The first unknown key ends the search. The caller makes sure that
// object is a JSON object before it asks.
bool CheckKeys(const DescriptionFile& file, const JSONValue& object, const std::vector<std::string>& known, std::string& error)
{
    for (const auto& member : object.members)
    {
        if (std::find(known.begin(), known.end(), member.first) == known.end())
        {
            error = ErrorAt(file, member.second.keyOffset, "unknown key \"" + member.first + "\"");
            return false;
        }
    }
    return true;
}

// Appends the regular files that entries lists (of the extension, when one is given, links to
// files included), relative to root; a file the file system cannot describe is passed over, and the listing ends where it
// cannot go on.
template<class Iterator>
void AddFilesListed(Iterator entries, const fs::path& root, const std::string& extension, std::vector<std::string>& files)
{
    // One code serves the whole loop: whatever is_regular_file leaves in it is overwritten by the
    // increment before the test at the top reads it, so one unreadable file does not end the
    // listing.
    std::error_code code;
    for (; entries != Iterator(); entries.increment(code))
    {
        if (code)
            break;
        const fs::directory_entry& entry = *entries;
        // The extension is compared exactly, dot and case included: ".cs" takes "Player.cs" but
        // not "Player.CS". An empty extension takes every regular file.
        if (!entry.is_regular_file(code) || (!extension.empty() && entry.path().extension() != extension))
            continue;
        // Lexically: a file that links to one elsewhere keeps its own place in the game folder.
        const fs::path relative = entry.path().lexically_relative(root);
        // Stored with forward slashes on every platform, so "Assets/Textures/Stone.png" reads the
        // same wherever the game is built.
        if (!relative.empty())
            files.push_back(relative.generic_string());
    }
}

// The files below root/folder, relative to root and sorted.
std::vector<std::string> FilesUnder(const fs::path& root, const std::string& folder, bool recursive, const std::string& extension)
{
    std::vector<std::string> files;
    std::error_code code;
    const fs::path path = root / folder;
    // An absent folder is no error, which is what makes Scripts, Assets and the like optional.
    if (!fs::is_directory(path, code))
        return files;
    // An iterator whose folder cannot be opened starts out equal to the end iterator, so that case
    // also gives an empty list. The recursive form does not descend into linked folders by
    // default.
    if (recursive)
        AddFilesListed(fs::recursive_directory_iterator(path, code), root, extension, files);
    else
        AddFilesListed(fs::directory_iterator(path, code), root, extension, files);
    // Directory order is unspecified, so without the sort the lists could differ between machines.
    std::sort(files.begin(), files.end());
    return files;
}

// game.json's "scriptLibraries": each a folder inside the game folder's parent, whose scripts join
// the game's own.
bool ReadScriptLibraries(GameFolder& folder, std::string& error)
{
    // The key is optional. The scripts found below are appended to folder.scripts, so the game's
    // own must already be there.
    const JSONValue* libraries = folder.game.root.Find("scriptLibraries");
    if (libraries == nullptr)
        return true;
    if (libraries->kind != JSONValue::kArray)
    {
        error = ErrorAt(folder.game, libraries->offset, "\"scriptLibraries\" must list folders of scripts, relative to the game folder");
        return false;
    }
    std::error_code code;
    // Both this path and each library's are made canonical, with links and ".." resolved, because
    // the comparison below works on path text alone. If the root cannot be resolved, parent stays
    // empty and the libraries are refused.
    const fs::path parent = fs::canonical(folder.root, code).parent_path();
    for (const JSONValue& library : libraries->elements)
    {
        if (library.kind != JSONValue::kString || library.text.empty())
        {
            error = ErrorAt(folder.game, library.offset, "a script library is named by a folder path, relative to the game folder");
            return false;
        }
        // canonical fails for a path that does not exist, so code covers the absent library and
        // is_directory the one that is a plain file.
        const fs::path path = fs::canonical(fs::path(folder.root) / library.text, code);
        if (code || !fs::is_directory(path, code))
        {
            error = ErrorAt(folder.game, library.offset, "script library \"" + library.text + "\" is not a folder" + FileSystemRefusal(code));
            return false;
        }
        // For a game in /work/Game the parent is /work: "../Shared" becomes /work/Shared and gives
        // "Shared", which passes, while "../../Other" becomes /Other and gives "../Other", which
        // is refused.
        const fs::path inside = path.lexically_relative(parent);
        if (inside.empty() || *inside.begin() == "..")
        {
            error = ErrorAt(folder.game, library.offset, "script library \"" + library.text + "\" is outside the game folder's parent");
            return false;
        }
        // Listed through the path as game.json writes it, not the canonical one, so results stay
        // relative to the root, such as "../Shared/Log.cs". Subfolders are not searched. Scripts
        // are sorted within a library, and libraries keep their listed order.
        const std::vector<std::string> scripts = FilesUnder(folder.root, library.text, false, ".cs");
        folder.scripts.insert(folder.scripts.end(), scripts.begin(), scripts.end());
    }
    return true;
}

// Plugins/<name>/: the scripts of the game's assembly "<name>.dll"; a folder without scripts
// makes none.
void ReadPluginAssemblies(GameFolder& folder)
{
    std::error_code code;
    const fs::path plugins = fs::path(folder.root) / "Plugins";
    if (!fs::is_directory(plugins, code))
        return;
    std::vector<std::string> names;
    // The increment resets code before the condition tests it again, so an entry that is_directory
    // cannot describe is skipped, while a failed step ends the loop.
    for (fs::directory_iterator entries(plugins, code); !code && entries != fs::directory_iterator(); entries.increment(code))
    {
        if (entries->is_directory(code))
            names.push_back(entries->path().filename().string());
    }
    // Sorting the names here fixes the order of folder.plugins.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        GameFolder::PluginAssembly plugin;
        plugin.fileName = name + ".dll";
        // Plugins/Tools/A.cs gives the assembly "Tools.dll" with the script "Plugins/Tools/A.cs".
        // Scripts in deeper folders are not taken.
        plugin.scripts = FilesUnder(folder.root, "Plugins/" + name, false, ".cs");
        if (!plugin.scripts.empty())
            folder.plugins.push_back(std::move(plugin));
    }
}

}

std::string FileSystemRefusal(const std::error_code& code)
{
    // Compared with a portable condition, so each platform's own code for a missing file matches.
    // Callers already say that the thing is missing, and a reason would only repeat it.
    if (!code || code == std::errc::no_such_file_or_directory)
        return "";
    return " (" + code.message() + ")";
}

// On false, folder keeps what was read up to the error and must not be used. The error string
// should come in empty, since the scene check below tells its two failures apart by it.
bool ReadGameFolder(const std::string& root, GameFolder& folder, std::string& error)
{
    // Clears what an earlier read left, as the lists below are appended to.
    folder = GameFolder();
    folder.root = root;
    std::error_code code;
    if (!fs::is_directory(root, code))
    {
        const std::string refusal = FileSystemRefusal(code);
        error = root + ": not a game folder" + (refusal.empty() ? " (no such folder)" : refusal);
        return false;
    }
    if (!ReadDescriptionFile((fs::path(root) / "game.json").string(), "game.json", folder.game, error))
        return false;
    const JSONValue& game = folder.game.root;
    if (game.kind != JSONValue::kObject)
    {
        error = ErrorAt(folder.game, game.offset, "game.json must hold an object");
        return false;
    }
    // "bundles" is the bundle builder's (BundleBuilder.h), "streamTexturesFrom" the texture
    // stream data's (TextureStreamData.h), "scriptExecutionOrder" the game builder's (GameBuilder.h).
    if (!CheckKeys(folder.game, game, {"scenes", "settings", "bundles", "streamTexturesFrom", "scriptExecutionOrder", "scriptLibraries"}, error))
        return false;
    const JSONValue* scenes = game.Find("scenes");
    if (scenes == nullptr || scenes->kind != JSONValue::kArray || scenes->elements.empty())
    {
        // The error points at the value when there is one, else at the object that lacks it.
        error = ErrorAt(folder.game, scenes != nullptr ? scenes->offset : game.offset, "\"scenes\" must list the names of the game's scenes");
        return false;
    }
    const JSONValue* settings = game.Find("settings");
    if (settings != nullptr && settings->kind != JSONValue::kObject)
    {
        error = ErrorAt(folder.game, settings->offset, "\"settings\" must be an object of manager classes");
        return false;
    }
    for (const JSONValue& name : scenes->elements)
    {
        // Without a '/', "Intro" can name just Scenes/Intro.json and no file in a subfolder.
        if (name.kind != JSONValue::kString || name.text.empty() || name.text.find('/') != std::string::npos)
        {
            error = ErrorAt(folder.game, name.offset, "a scene is named by a string without '/'");
            return false;
        }
        if (std::find(folder.sceneNames.begin(), folder.sceneNames.end(), name.text) != folder.sceneNames.end())
        {
            error = ErrorAt(folder.game, name.offset, "scene \"" + name.text + "\" is listed twice");
            return false;
        }
        const std::string shown = "Scenes/" + name.text + ".json";
        if (!fs::is_regular_file(fs::path(root) / shown, code))
        {
            error = ErrorAt(folder.game, name.offset, "scene \"" + name.text + "\" has no file " + shown + FileSystemRefusal(code));
            return false;
        }
        // The name and its description are added together, so sceneNames[i] and scenes[i] belong
        // to the same scene. The description is read straight into its place in the vector.
        folder.sceneNames.push_back(name.text);
        folder.scenes.emplace_back();
        if (!ReadDescriptionFile((fs::path(root) / shown).string(), shown, folder.scenes.back(), error))
            return false;
        // Good for this pass only: the next emplace_back may move the vector's elements.
        const DescriptionFile& scene = folder.scenes.back();
        // The kind is tested first. When that test fails CheckKeys does not run and error is still
        // empty, so the general message below is used; otherwise CheckKeys has already named the
        // key.
        if (scene.root.kind != JSONValue::kObject || !CheckKeys(scene, scene.root, {"objects"}, error))
        {
            if (error.empty())
                error = ErrorAt(scene, scene.root.offset, "a scene file holds an object with \"objects\"");
            return false;
        }
        const JSONValue* objects = scene.root.Find("objects");
        if (objects == nullptr || objects->kind != JSONValue::kArray)
        {
            error = ErrorAt(scene, objects != nullptr ? objects->offset : scene.root.offset, "\"objects\" must be an array of objects");
            return false;
        }
    }
    // This assignment replaces the list, so it has to come before ReadScriptLibraries appends to
    // it.
    folder.scripts = FilesUnder(root, "Scripts", false, ".cs");
    if (!ReadScriptLibraries(folder, error))
        return false;
    folder.assets = FilesUnder(root, "Assets", true, "");
    ReadPluginAssemblies(folder);
    return true;
}
}
