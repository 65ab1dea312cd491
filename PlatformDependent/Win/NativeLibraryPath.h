#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <vector>

// The rules by which a native library named by game content is found in a folder of the data
// folder: only a plain file name is accepted (no separator, no "..", no NUL), so that a name can
// never reach a library outside the folder, and only full paths are ever loaded.

// True for a plain file name: not empty, not "." or "..", without "/", "\\" or "..".
bool                    IsPlainLibraryName(const TolvaStr& name);
// The file names a library name may have here: as given, then for "foo.dll" (or "foo")
// "foo.so" and "libfoo.so".
std::vector<TolvaStr>   CandidateLibraryFileNames(const TolvaStr& name);
// The folder's "x86_64" sub-folder when it exists, else its "x86" one, else the folder.
TolvaStr                ChooseArchitectureFolder(const TolvaStr& folder);
// The first candidate file of a plain name in folder that exists, as a full path; empty when
// the name is not plain or no candidate exists.
TolvaStr                FindLibraryInFolder(const TolvaStr& folder, const TolvaStr& name);
