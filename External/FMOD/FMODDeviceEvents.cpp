#include "External/FMOD/FMODSystem.h"

#include <SDL.h>

namespace FMOD
{
// SDL reports added and removed audio devices as events once its event subsystem runs; only
// those two kinds are taken from its queue, the rest stay for their owner.
void System::PumpDeviceEvents()
{
    if (m_Callback == nullptr || SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    SDL_Event events[16];
    bool changed = false;
    for (int count; (count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_AUDIODEVICEADDED, SDL_AUDIODEVICEREMOVED)) > 0;)
        changed = true;
    if (changed)
        m_Callback(this, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
}
}
