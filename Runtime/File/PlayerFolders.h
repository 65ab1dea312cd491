#pragma once

// The folders the player derives from its data folder and from the company and product names
// of its settings. Names become folder names in one of three encodings; every name is encoded
// (company and product alike) and a name that would still be ".", ".." or hold a separator is
// refused, so settings from the data can never lead a folder out of its base.

#include "Runtime/Utilities/TolvaString.h"

enum FolderNameEncoding
{
    // Each character behind one that is not an ASCII letter, digit or white space becomes "_".
    kFolderNameAfterSpecial = 0,
    // Each character that is not an ASCII letter, digit or white space becomes "_".
    kFolderNameSpecial = 1,
    // NUL, "/", "\", "?", "*", "%", ":", "|", '"', "<", ">" and "." become "_".
    kFolderNameReserved = 2,
};

TolvaStr EncodeFolderName(const TolvaStr& name, FolderNameEncoding encoding);
// base/company/product in the first encoding whose folder exists (encodings 0, 1, 2); false
// with the encoding-2 folder (or "" when the names are refused) when none exists.
bool     FindCompanyProductFolder(const TolvaStr& base, const TolvaStr& company, const TolvaStr& product,
                                  TolvaStr& folder);
// The company/product folder under base, created (encoding 2) when none exists; "" for an empty
// base, refused names or a failed creation.
TolvaStr GetCompanyProductFolder(const TolvaStr& base, const TolvaStr& company, const TolvaStr& product);

TolvaStr GetStreamingAssetsPath(const TolvaStr& dataFolder);   // dataFolder/StreamingAssets
// Under the local file system's persistent-data base ($XDG_CONFIG_HOME, else ~/.config).
TolvaStr GetPersistentDataPath(const TolvaStr& company, const TolvaStr& product);
// Under the temporary folder ($TMPDIR, else /tmp).
TolvaStr GetTemporaryCachePath(const TolvaStr& company, const TolvaStr& product);
// "company_product" in encoding 0 when such a directory exists (relative to the current
// directory), else encoding 1 when that exists, else encoding 2; "" for refused names.
TolvaStr GetCacheFolderName(const TolvaStr& company, const TolvaStr& product);
