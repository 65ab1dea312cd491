#pragma once

#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <vector>

// Screenshots a script asks for: the request is recorded and carried out at the end of the
// frame, after everything is rendered, as a PNG file. A super-size factor f writes an image f
// times larger in each direction, interleaving f x f captures.

// Reads the screen rectangle (origin bottom left) into an RGBA32 image of its size, rows bottom
// up; false when nothing can be read.
typedef bool (*ScreenReadbackFunction)(int x, int y, int width, int height, ImageReference& target);
// Replaces the read-back (null: the current graphics device's CaptureScreenshot or ReadbackImage).
void    SetScreenReadback(ScreenReadbackFunction readback);

// Records the request (path made absolute, factor clamped to 0 .. 16); a later one replaces it.
void    QueueScreenshot(const TolvaStr& path, int superSize);
bool    IsScreenshotPending();
// The player loop's end-of-frame step: captures and stores a pending request and clears it.
void    CaptureScreenshotAtEndOfFrame();
// The screen at the screen manager's size, f times larger for a factor f of 2 or more; null
// when any read-back fails.
Image*  CaptureScreenshotImage(int superSize);
// Writes the image as a 24-bit PNG file; refuses a symbolic link or a folder at the path.
bool    StoreScreenshot(const ImageReference& image, const TolvaStr& path);

// Puts tile pixel (i, j) at result pixel (i * factor + x, j * factor + y).
void    InterleaveScreenshotTile(const ImageReference& tile, int factor, int x, int y, ImageReference& result);
