/*
 * Loads an asset bundle from a file, through background jobs or at once on the calling thread.
 * Opening decides the route: an archive that needs conversion is streamed through the converter
 * first, and any other outcome, failure included, goes straight to integration. The background
 * reference travels with the work and ends at that last step, so each route must reach it exactly
 * once.
 */
#include "Runtime/Preload/AssetBundleLoadFromFileAsyncOperation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include <algorithm>

namespace
{
const uint64_t kFileReadChunkSize = 131072;

void ConvertJob(void* userData)
{
    AssetBundleLoadFromFileAsyncOperation& operation = *static_cast<AssetBundleLoadFromFileAsyncOperation*>(userData);
    if (operation.GetResult() != AssetBundleLoadFromAsyncOperation::kLoadCancelled)
        operation.StreamFileThroughConverter();
    // Also reached after a cancel or a failure. Queueing drops the background reference, so the
    // operation must not be touched afterwards.
    operation.QueueForIntegration();
}

void OpenJob(void* userData)
{
    AssetBundleLoadFromFileAsyncOperation& operation = *static_cast<AssetBundleLoadFromFileAsyncOperation*>(userData);
    // Cancellation is tested first, so a load already cancelled does not open its file. When
    // conversion is needed the background reference passes to the second job instead.
    if (operation.GetResult() == AssetBundleLoadFromAsyncOperation::kLoadCancelled ||
        operation.OpenFile() != AssetBundleLoadFromAsyncOperation::kOpenNeedsConversion)
        operation.QueueForIntegration();
    else
        GetBackgroundJobQueue().ScheduleBackgroundJob(ConvertJob, userData);
}
}

AssetBundleLoadFromFileAsyncOperation::AssetBundleLoadFromFileAsyncOperation(const TolvaStr& path, uint32_t crc)
    : AssetBundleLoadFromStreamAsyncOperation(path, false), m_FilePath(path)
{
    SetExpectedCRC(crc);
}

bool AssetBundleLoadFromFileAsyncOperation::StreamFileThroughConverter()
{
    FileAccessor file;
    if (!file.Open(m_FilePath.c_str(), kReadPermission))
    {
        SetResult(kLoadReadFailure);
        return false;
    }
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // At least one byte, so an empty file still gets a read that reports 0 and ends the loop. With
    // full reads, 300000 bytes arrive as 131072, 131072 and 37856.
    buffer.resize_uninitialized(static_cast<size_t>(std::max<uint64_t>(1, std::min(file.Size(), kFileReadChunkSize))));
    for (;;)
    {
        uint64_t actual = 0;
        if (!file.Read(buffer.size(), buffer.data(), &actual) || actual == 0)
            break;
        if (!Feed(buffer.data(), static_cast<uint32_t>(actual)))
        {
            file.Close();
            return false;
        }
    }
    file.Close();
    return Finish();
}

AssetBundleLoadFromFileAsyncOperation* LoadFromFileAsync(const TolvaStr& path, uint32_t crc)
{
    AssetBundleLoadFromFileAsyncOperation* operation = TOLVA_NEW(AssetBundleLoadFromFileAsyncOperation, kMemDefault)(path, crc);
    // Called before the job exists, because the job's last step queues into this manager from a
    // worker.
    GetPreloadManager();
    GetBackgroundJobQueue().ScheduleBackgroundJob(OpenJob, operation);
    return operation;
}

AssetBundle* LoadFromFile(const TolvaStr& path, uint32_t crc)
{
    AssetBundleLoadFromFileAsyncOperation* operation = TOLVA_NEW(AssetBundleLoadFromFileAsyncOperation, kMemDefault)(path, crc);
    if (operation->OpenFile() == AssetBundleLoadFromAsyncOperation::kOpenNeedsConversion)
        operation->StreamFileThroughConverter();
    // Runs after a failed open too, since it drops the background reference; the Release below
    // drops the creator's.
    AssetBundle* bundle = operation->IntegrateNow();
    operation->Release();
    return bundle;
}
