#include "PlatformDependent/Win/NativeLibraryPath.h"

#include <sys/stat.h>

namespace
{
bool IsDirectory(const TolvaStr& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const TolvaStr& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

TolvaStr JoinPath(const TolvaStr& folder, const TolvaStr& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}
} // namespace

bool IsPlainLibraryName(const TolvaStr& name)
{
    return !name.empty() && name != "." && name.find("..") == TolvaStr::npos && name.find('/') == TolvaStr::npos &&
           name.find('\\') == TolvaStr::npos && name.find('\0') == TolvaStr::npos;
}

std::vector<TolvaStr> CandidateLibraryFileNames(const TolvaStr& name)
{
    TolvaStr base(name);
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dll") == 0)
        base.resize(base.size() - 4);
    return {name, base + ".so", "lib" + base + ".so"};
}

TolvaStr ChooseArchitectureFolder(const TolvaStr& folder)
{
    for (const char* architecture : {"x86_64", "x86"})
    {
        const TolvaStr candidate = JoinPath(folder, architecture);
        if (IsDirectory(candidate))
            return candidate;
    }
    return folder;
}

TolvaStr FindLibraryInFolder(const TolvaStr& folder, const TolvaStr& name)
{
    if (folder.empty() || folder[0] != '/' || !IsPlainLibraryName(name))
        return TolvaStr();
    for (const TolvaStr& file : CandidateLibraryFileNames(name))
    {
        const TolvaStr path = JoinPath(folder, file);
        if (IsRegularFile(path))
            return path;
    }
    return TolvaStr();
}
