#include "Tools/MonoDataFolder/MonoDataFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The class-library files a player's scripts need from the runtime's own folder.
const char* const kClassLibraryFiles[] = {"mscorlib.dll", "System.dll", "System.Core.dll", "Mono.Security.dll",
                                          "System.Configuration.dll", "System.Xml.dll"};

bool Place(const fs::path& source, const fs::path& target, bool link, std::string& error)
{
    std::error_code code;
    if (!fs::exists(source, code))
    {
        error = "missing source file " + source.string();
        return false;
    }
    fs::remove(target, code);
    if (link)
        fs::create_symlink(fs::absolute(source), target, code);
    else
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, code);
    if (code)
    {
        error = "cannot write " + target.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool MakeFolder(const fs::path& folder, std::string& error)
{
    std::error_code code;
    fs::create_directories(folder, code);
    if (code)
    {
        error = "cannot create " + folder.string() + ": " + code.message();
        return false;
    }
    return true;
}
}

bool MakeMonoDataFolder(const std::string& dataFolder, const MonoDataFolderSources& sources, std::string& error)
{
    const fs::path data(dataFolder);
    const fs::path mono = data / "Mono";
    const fs::path managed = data / "Managed";
    const fs::path config = mono / "etc" / "mono";
    if (!MakeFolder(mono, error) || !MakeFolder(managed, error) || !MakeFolder(config, error))
        return false;

    if (!Place(sources.additionsLibrary, mono / "mono.dll", false, error))
        return false;
    if (!Place(sources.runtimeLibrary, mono / sources.runtimeLibraryName, sources.linkSystemFiles, error))
        return false;
    if (!sources.configFolder.empty() && fs::exists(fs::path(sources.configFolder) / "config"))
    {
        if (!Place(fs::path(sources.configFolder) / "config", config / "config", false, error))
            return false;
    }
    for (const char* file : kClassLibraryFiles)
    {
        const fs::path source = fs::path(sources.classLibraryFolder) / file;
        if (!Place(source, managed / file, sources.linkSystemFiles, error))
            return false;
    }
    for (const std::string& library : sources.nativeLibraries)
    {
        const fs::path source(library);
        if (!Place(source, mono / source.filename(), false, error))
            return false;
    }
    for (const std::string& assembly : sources.assemblies)
    {
        const fs::path source(assembly);
        if (!Place(source, managed / source.filename(), false, error))
            return false;
        const fs::path symbols = source.string() + ".mdb";
        std::error_code code;
        if (fs::exists(symbols, code) && !Place(symbols, managed / symbols.filename(), false, error))
            return false;
    }
    return true;
}
