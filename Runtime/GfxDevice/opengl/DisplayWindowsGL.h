#pragma once

// The windows on further displays that the legacy OpenGL device draws to. The player owns the
// windows and their contexts and hands the device their operations before it starts; without
// them the device draws to display 0 only. Main thread only.

class GfxDevice;

struct GLDisplayWindowOperations
{
    void (*sizeTable)();                                // one closed window per display
    bool (*open)(int index);                            // a window and a context on the display
    bool (*makeCurrent)(GfxDevice& device, int index);  // its context current, the viewport its size
    void (*presentAll)();                               // shows every open one; the main context current again
    void (*closeAll)();                                 // every window and context goes
};

// Null goes back to none. The operations are copied.
void SetGLDisplayWindowOperations(const GLDisplayWindowOperations* operations);
// Null while none are set.
const GLDisplayWindowOperations* GetGLDisplayWindowOperations();
