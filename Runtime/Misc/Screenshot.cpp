#include "Runtime/Misc/Screenshot.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Images/ImageEncoding.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
TolvaStr gPendingPath;
int gPendingSuperSize = 0;

// The current device's back buffer: a tightly packed RGBA32 image is filled in place, any other
// through the device's image read-back. False without a device or when it wrote nothing.
bool ReadbackGfxDevice(int x, int y, int width, int height, ImageReference& target)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    if (target.GetFormat() == kTexFormatRGBA32 && target.GetRowBytes() == width * 4)
        return device.CaptureScreenshot(x, y, width, height, target.GetImageData());
    return device.ReadbackImage(target, x, y, width, height, 0, 0);
}

ScreenReadbackFunction gReadback = &ReadbackGfxDevice;

unsigned gTemporaryCount = 0;

bool WriteWholeFile(int file, const dynamic_array<uint8_t>& bytes)
{
    size_t offset = 0;
    while (offset < bytes.size())
    {
        const ssize_t count = write(file, bytes.data() + offset, bytes.size() - offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        offset += static_cast<size_t>(count);
    }
    return true;
}

// Writes all bytes to a temporary file beside the path and renames it over the path, so the
// path holds either its old content or the whole new file, never a torn one; the temporary is
// removed on any failure. A symbolic link or anything else but a regular file at the path is
// refused rather than replaced.
bool WriteScreenshotFile(const TolvaStr& path, const dynamic_array<uint8_t>& bytes)
{
    struct stat status = {};
    if (lstat(path.c_str(), &status) == 0 ? !S_ISREG(status.st_mode) : errno != ENOENT)
        return false;
    const TolvaStr temporary = Format("%s.%ld.%u.tmp", path.c_str(), static_cast<long>(getpid()), ++gTemporaryCount);
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const bool written = WriteWholeFile(file, bytes);
    const bool closed = close(file) == 0;
    if (written && closed && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    unlink(temporary.c_str());
    return false;
}
}

void SetScreenReadback(ScreenReadbackFunction readback)
{
    gReadback = readback != nullptr ? readback : &ReadbackGfxDevice;
}

void QueueScreenshot(const TolvaStr& path, int superSize)
{
    gPendingPath = MakeAbsolutePath(path);
    gPendingSuperSize = std::max(0, std::min(superSize, 16));
}

bool IsScreenshotPending()
{
    return !gPendingPath.empty();
}

void CaptureScreenshotAtEndOfFrame()
{
    if (gPendingPath.empty())
        return;
    Image* image = CaptureScreenshotImage(gPendingSuperSize);
    if (image == nullptr)
        ErrorString("Failed to capture screen shot");
    else if (!StoreScreenshot(*image, gPendingPath))
        ErrorString("Failed to store screen shot");
    delete image;
    gPendingPath.clear();
    gPendingSuperSize = 0;
}

Image* CaptureScreenshotImage(int superSize)
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return nullptr;
    const int width = screen->GetWidth();
    const int height = screen->GetHeight();
    if (superSize < 2)
    {
        Image* image = new Image(width, height, kTexFormatRGBA32);
        if (!image->HasPixels() || !gReadback(0, 0, width, height, *image))
        {
            delete image;
            return nullptr;
        }
        return image;
    }
    // Without cameras to shift by a sub-pixel offset each tile is the same frame read again: the
    // image has the larger size with each pixel repeated.
    Image* result = new Image(width * superSize, height * superSize, kTexFormatRGBA32);
    Image tile(width, height, kTexFormatRGBA32);
    if (!result->HasPixels() || !tile.HasPixels())
    {
        delete result;
        return nullptr;
    }
    for (int y = 0; y < superSize; ++y)
    {
        for (int x = 0; x < superSize; ++x)
        {
            if (!gReadback(0, 0, width, height, tile))
            {
                delete result;
                return nullptr;
            }
            InterleaveScreenshotTile(tile, superSize, x, y, *result);
        }
    }
    return result;
}

void InterleaveScreenshotTile(const ImageReference& tile, int factor, int x, int y, ImageReference& result)
{
    for (int j = 0; j < tile.GetHeight(); ++j)
    {
        const uint8_t* source = tile.GetImageData() + static_cast<size_t>(j) * tile.GetRowBytes();
        uint8_t* target = result.GetImageData() + static_cast<size_t>(j * factor + y) * result.GetRowBytes();
        for (int i = 0; i < tile.GetWidth(); ++i)
            std::memcpy(target + static_cast<size_t>(i * factor + x) * 4, source + static_cast<size_t>(i) * 4, 4);
    }
}

bool StoreScreenshot(const ImageReference& image, const TolvaStr& path)
{
    // a screenshot is opaque: its PNG has no alpha channel
    Image rgb(image.GetWidth(), image.GetHeight(), kTexFormatRGB24);
    rgb.BlitImage(image, ImageReference::kBlitCopy);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    if (!EncodeImageToPNG(rgb, png))
        return false;
    // A development player's editor gets every stored screenshot too.
    if (PlayerConnection* connection = PlayerConnection::Get())
        connection->SendFile(path.c_str(), png.data(), png.size());
    return WriteScreenshotFile(path, png);
}
