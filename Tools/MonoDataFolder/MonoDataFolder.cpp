/*
 * Fills a player data folder step by step and stops at the first failure, leaving in place
 * whatever was already written. The folders come first, then the libraries, the configuration, the
 * class library, the plug-ins and the assemblies, with one shared helper copying or linking each
 * file. The configuration is also read as text, because its mappings decide which native libraries
 * are fetched from the folder of the runtime library. The helpers that touch the disk turn a
 * failure into a sentence in error, and the caller passes it up unchanged.
 */
#include "Tools/MonoDataFolder/MonoDataFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The class-library files a player's scripts need from the runtime's own folder.
const char* const kClassLibraryFiles[] = {"mscorlib.dll", "System.dll", "System.Core.dll", "Mono.Security.dll",
                                          "System.Configuration.dll", "System.Xml.dll"};

// The runtime resolves "$mono_libdir" against the first assembly folder it is given, the data
// folder's "Managed": its native libraries are looked for in "lib" beside that folder.
const char kRuntimeLibraryFolder[] = "lib";
const char kLibdirPrefix[] = "$mono_libdir/";

// The value of one attribute of an element's text, empty when absent.
std::string Attribute(const std::string& element, const char* name)
{
    // The leading space keeps "os" from matching the tail of a longer attribute name; the tab form
    // below does the same for tab-separated attributes.
    const std::string key = std::string(" ") + name + "=\"";
    size_t start = element.find(key);
    if (start == std::string::npos)
    {
        const std::string tabKey = std::string("\t") + name + "=\"";
        start = element.find(tabKey);
        if (start == std::string::npos)
            return std::string();
    }
    // Both keys have the same length, so key.size() steps over whichever one matched.
    start += key.size();
    const size_t end = element.find('"', start);
    // A value without its closing quote counts as absent.
    return end == std::string::npos ? std::string() : element.substr(start, end - start);
}

// Whether an "os" attribute ("linux", "!windows", "!windows,osx", or none) admits Linux.
bool AdmitsLinux(const std::string& os)
{
    if (os.empty())
        return true;
    // The "!" covers the whole list: "!windows,osx" is split into "windows" and "osx", "linux" is
    // not among them, and the negation makes the answer true.
    const bool negated = os[0] == '!';
    std::stringstream list(negated ? os.substr(1) : os);
    bool listed = false;
    for (std::string name; std::getline(list, name, ',');)
        listed = listed || name == "linux";
    return negated ? !listed : listed;
}

// Puts one file at target, as a link or a copy, replacing what was there. The parent folder must
// already exist, so MakeFolder has to run first.
bool Place(const fs::path& source, const fs::path& target, bool link, std::string& error)
{
    std::error_code code;
    if (!fs::exists(source, code))
    {
        error = "missing source file " + source.string();
        return false;
    }
    // A symbolic link cannot be created over an existing name, and a copy onto an old link would
    // write through it into the file it points to. The result in code is overwritten by the next
    // call, so a target that did not exist is no error.
    fs::remove(target, code);
    // The link gets an absolute path because a relative one would be resolved from the target's
    // folder, not from the working directory.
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
    // A folder that already exists is not an error, so the tool can run again on the same data
    // folder.
    fs::create_directories(folder, code);
    if (code)
    {
        error = "cannot create " + folder.string() + ": " + code.message();
        return false;
    }
    return true;
}
}

std::vector<std::string> MappedRuntimeLibraries(const std::string& configText)
{
    std::vector<std::string> libraries;
    for (size_t start = configText.find("<dllmap"); start != std::string::npos; start = configText.find("<dllmap", start + 1))
    {
        // The element text stops before its ">", so attributes of later elements cannot be picked
        // up. Without a ">" the scan ends.
        const size_t end = configText.find('>', start);
        if (end == std::string::npos)
            break;
        const std::string element = configText.substr(start, end - start);
        const std::string target = Attribute(element, "target");
        // A missing or shorter target fails the prefix comparison as well. "$mono_libdir/libA.so"
        // with no "os" passes and yields "libA.so".
        if (target.compare(0, sizeof(kLibdirPrefix) - 1, kLibdirPrefix) != 0 || !AdmitsLinux(Attribute(element, "os")))
            continue;
        const std::string name = target.substr(sizeof(kLibdirPrefix) - 1);
        // Names with a further "/" are left out, so each result is a plain file name that can be
        // joined to both the source and the target folder.
        if (!name.empty() && name.find('/') == std::string::npos &&
            std::find(libraries.begin(), libraries.end(), name) == libraries.end())
            libraries.push_back(name);
    }
    return libraries;
}

bool MakeMonoDataFolder(const std::string& dataFolder, const MonoDataFolderSources& sources, std::string& error)
{
    const fs::path data(dataFolder);
    const fs::path mono = data / "Mono";
    const fs::path managed = data / "Managed";
    const fs::path config = mono / "etc" / "mono";
    if (!MakeFolder(mono, error) || !MakeFolder(managed, error) || !MakeFolder(config, error))
        return false;

    // The additions library is copied even when linkSystemFiles is set; that option governs the
    // runtime library, its mapped libraries and the class library.
    if (!Place(sources.additionsLibrary, mono / "mono.dll", false, error))
        return false;
    if (!Place(sources.runtimeLibrary, mono / sources.runtimeLibraryName, sources.linkSystemFiles, error))
        return false;
    if (!sources.configFolder.empty() && fs::exists(fs::path(sources.configFolder) / "config"))
    {
        const fs::path configFile = fs::path(sources.configFolder) / "config";
        if (!Place(configFile, config / "config", false, error))
            return false;
        std::ifstream configStream(configFile);
        std::stringstream configText;
        configText << configStream.rdbuf();
        const std::vector<std::string> mapped = MappedRuntimeLibraries(configText.str());
        // Mapped libraries are expected beside the runtime library itself; one that is missing
        // there makes the whole call fail.
        const fs::path runtimeFolder = fs::path(sources.runtimeLibrary).parent_path();
        const fs::path libraries = data / kRuntimeLibraryFolder;
        // The "lib" folder is made only when the configuration maps at least one library.
        if (!mapped.empty() && !MakeFolder(libraries, error))
            return false;
        for (const std::string& library : mapped)
        {
            if (!Place(runtimeFolder / library, libraries / library, sources.linkSystemFiles, error))
                return false;
        }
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
        // The suffix is added to the full name, not swapped for the extension: "Game.dll" looks
        // for "Game.dll.mdb". Missing symbols are skipped, but symbols that exist and cannot be
        // copied are an error.
        const fs::path symbols = source.string() + ".mdb";
        std::error_code code;
        if (fs::exists(symbols, code) && !Place(symbols, managed / symbols.filename(), false, error))
            return false;
    }
    return true;
}
