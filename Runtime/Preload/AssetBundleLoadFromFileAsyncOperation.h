#pragma once

// AssetBundle.LoadFromFile and LoadFromFileAsync: the archive is opened in place when it can be;
// a legacy layout or one compressed as a single stream is first streamed through the converter,
// inside the background worker that reads the file.

#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"

class AssetBundleLoadFromFileAsyncOperation : public AssetBundleLoadFromStreamAsyncOperation
{
public:
    AssetBundleLoadFromFileAsyncOperation(const TolvaStr& path, uint32_t crc);

    // Opens the file in place (OpenResult).
    int  OpenFile()                                     { return OpenArchive(m_FilePath); }
    // Feeds the whole file to the converter in pieces and opens the result; a file that cannot
    // be opened is a read failure.
    bool StreamFileThroughConverter();

private:
    TolvaStr m_FilePath;
};

// Opens (or converts) on background workers, then integrates on the main thread. The creation
// reference is the caller's.
AssetBundleLoadFromFileAsyncOperation* LoadFromFileAsync(const TolvaStr& path, uint32_t crc);
// The same at once on this (main) thread; the bundle or null.
AssetBundle* LoadFromFile(const TolvaStr& path, uint32_t crc);
