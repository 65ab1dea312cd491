/*
 * Turns company and product names into folder names and finds or creates the matching folder below
 * a base. EncodeFolderName rewrites one name, EncodedPair does it for both names and checks the
 * results, and the lookups try the encodings in turn against the disk. The first existing folder
 * wins, so data written under an earlier encoding stays reachable, while a new folder gets the
 * last encoding. The persistent and temporary paths differ only in the base they hand to
 * GetCompanyProductFolder.
 */
#include "Runtime/File/PlayerFolders.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstring>

namespace
{
// Takes an unsigned char so that bytes above 127 compare as large values and fall outside the
// ranges; a UTF-8 letter such as é is therefore two special bytes.
bool IsPlain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\t'
        || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsReserved(char c)
{
    return c == '\0' || std::strchr("/\\?*%:|\"<>.", c) != nullptr;
}

// A name that can only stay inside the folder it is joined to.
bool IsSafeComponent(const TolvaStr& name)
{
    return name != "." && name != ".." && name.find('/') == TolvaStr::npos && name.find('\\') == TolvaStr::npos;
}

// Both outputs are overwritten even when the result is false, so a caller must not use them after
// a refusal. Only the first encoding can be refused: it leaves "/" or "." as they are, while the
// other two turn dots and separators into "_".
bool EncodedPair(const TolvaStr& company, const TolvaStr& product, FolderNameEncoding encoding,
                 TolvaStr& encodedCompany, TolvaStr& encodedProduct)
{
    encodedCompany = EncodeFolderName(company, encoding);
    encodedProduct = EncodeFolderName(product, encoding);
    return IsSafeComponent(encodedCompany) && IsSafeComponent(encodedProduct);
}

// The path is made absolute first because GetCacheFolderName passes a bare relative name.
bool IsDirectory(const TolvaStr& path)
{
    FileSystemEntry entry(GetOrCreateVirtualFileSystem().ToAbsolutePath(path.c_str()));
    return entry.IsDir();
}

// The order is the search order: an older folder must be met before a newer one.
const FolderNameEncoding kEncodings[] = { kFolderNameAfterSpecial, kFolderNameSpecial, kFolderNameReserved };
}

TolvaStr EncodeFolderName(const TolvaStr& name, FolderNameEncoding encoding)
{
    TolvaStr encoded = name;
    // Decisions read name and writes go to encoded, so a replaced character never influences its
    // neighbour and the direction of the loop does not matter. The length stays the same.
    for (size_t i = name.size(); i-- > 0;)
    {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        switch (encoding)
        {
        case kFolderNameAfterSpecial:
            // In "Acme.Co" the dot at index 4 overwrites index 5, giving "Acme._o". A special last
            // character has nothing behind it and changes nothing.
            if (i + 1 < name.size() && !IsPlain(c))
                encoded[i + 1] = '_';
            break;
        case kFolderNameSpecial:
            if (!IsPlain(c))
                encoded[i] = '_';
            break;
        case kFolderNameReserved:
            if (IsReserved(name[i]))
                encoded[i] = '_';
            break;
        }
    }
    return encoded;
}

bool FindCompanyProductFolder(const TolvaStr& base, const TolvaStr& company, const TolvaStr& product, TolvaStr& folder)
{
    TolvaStr encodedCompany;
    TolvaStr encodedProduct;
    for (const FolderNameEncoding encoding : kEncodings)
    {
        if (!EncodedPair(company, product, encoding, encodedCompany, encodedProduct))
            continue;
        const TolvaStr candidate = AppendPathComponent(base, AppendPathComponent(encodedCompany, encodedProduct));
        if (IsDirectory(candidate))
        {
            folder = candidate;
            return true;
        }
    }
    // Nothing exists, so folder now names the place where GetCompanyProductFolder will create it.
    folder.clear();
    if (EncodedPair(company, product, kFolderNameReserved, encodedCompany, encodedProduct))
        folder = AppendPathComponent(base, AppendPathComponent(encodedCompany, encodedProduct));
    return false;
}

TolvaStr GetCompanyProductFolder(const TolvaStr& base, const TolvaStr& company, const TolvaStr& product)
{
    // Stops before any disk lookup or creation when there is no base to put the folder under.
    if (base.empty())
        return TolvaStr();
    TolvaStr folder;
    if (FindCompanyProductFolder(base, company, product, folder))
        return folder;
    if (folder.empty() || !GetOrCreateVirtualFileSystem().CreatePath(folder.c_str()))
        return TolvaStr();
    return folder;
}

TolvaStr GetStreamingAssetsPath(const TolvaStr& dataFolder)
{
    return AppendPathComponent(dataFolder, "StreamingAssets");
}

TolvaStr GetPersistentDataPath(const TolvaStr& company, const TolvaStr& product)
{
    const TolvaStr base = GetOrCreateVirtualFileSystem().GetLocalFileSystem().GetPersistentDataBaseFolder();
    return GetCompanyProductFolder(base, company, product);
}

TolvaStr GetTemporaryCachePath(const TolvaStr& company, const TolvaStr& product)
{
    const TolvaStr base = GetOrCreateVirtualFileSystem().GetLocalFileSystem().GetTemporaryFolder();
    return GetCompanyProductFolder(base, company, product);
}

// Only names the folder and creates nothing. The last encoding needs no disk test because it is
// the answer whenever the first two are not found.
TolvaStr GetCacheFolderName(const TolvaStr& company, const TolvaStr& product)
{
    TolvaStr encodedCompany;
    TolvaStr encodedProduct;
    for (const FolderNameEncoding encoding : { kFolderNameAfterSpecial, kFolderNameSpecial })
    {
        if (EncodedPair(company, product, encoding, encodedCompany, encodedProduct)
            && IsSafeComponent(encodedCompany + "_" + encodedProduct)
            && IsDirectory(encodedCompany + "_" + encodedProduct))
            return encodedCompany + "_" + encodedProduct;
    }
    if (!EncodedPair(company, product, kFolderNameReserved, encodedCompany, encodedProduct))
        return TolvaStr();
    return encodedCompany + "_" + encodedProduct;
}
