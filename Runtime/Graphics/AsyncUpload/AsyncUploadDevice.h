#pragma once

#include "Runtime/Graphics/AsyncUpload/AsyncUploadInstruction.h"

class GfxDevice;

// The device side of the asynchronous texture upload: the manager's passes run where the real
// device lives, as a command in render order when a render thread owns it, else right here.

// One pass with the quality level's time slice and ring-buffer size; the size is kept for fence
// waits between frames. Nothing without a manager.
void ExecuteAsyncUploads(GfxDevice& device, int timeSliceMs, int bufferSizeMB);
// Returns once the fence is reached, the manager run in 2 ms slices meanwhile.
void WaitOnAsyncFence(GfxDevice& device, AsyncFence fence, int bufferSizeMB);
// The ring-buffer size of the last frame's pass (4 MB before the first).
int  GetAsyncUploadBufferSize();
