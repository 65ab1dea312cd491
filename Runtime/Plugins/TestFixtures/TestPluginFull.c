/* A native plug-in exporting every entry point; each call is appended to a text the test reads.
   Calls may come from several threads at once, so the text is appended under a lock. On load it
   looks the graphics interface up by its identifier ("Graphics;" when found) and registers a
   device-event callback, which records "DeviceEvent(type);". */
#include <pthread.h>
#include <stdio.h>
#include <string.h>

static char gCalls[4096];
static pthread_mutex_t gCallsLock = PTHREAD_MUTEX_INITIALIZER;

static void Record(const char* call)
{
    pthread_mutex_lock(&gCallsLock);
    strncat(gCalls, call, sizeof(gCalls) - strlen(gCalls) - 1);
    pthread_mutex_unlock(&gCallsLock);
}

/* A copy taken under the lock, so that a caller reads it while other threads go on recording. */
const char* TestPluginCalls(void)
{
    static char copy[sizeof(gCalls)];
    pthread_mutex_lock(&gCallsLock);
    memcpy(copy, gCalls, sizeof(gCalls));
    pthread_mutex_unlock(&gCallsLock);
    return copy;
}

struct Registry
{
    void* (*GetInterface)(unsigned long long guidHigh, unsigned long long guidLow);
    void  (*RegisterInterface)(unsigned long long guidHigh, unsigned long long guidLow, void* ptr);
};
struct GraphicsInterface
{
    int  (*GetDeviceRenderer)(void);
    void (*RegisterDeviceEventCallback)(void (*callback)(int));
    void (*UnregisterDeviceEventCallback)(void (*callback)(int));
};
static struct GraphicsInterface* gGraphics;
static pthread_t gLoadThread;

static void OnDeviceEvent(int eventType)
{
    char call[32];
    snprintf(call, sizeof(call), "DeviceEvent(%d);", eventType);
    Record(call);
}

void TolvaPluginLoad(struct Registry* registry)
{
    if (registry == NULL)
    {
        Record("Load(null);");
        return;
    }
    Record("Load;");
    gLoadThread = pthread_self();
    gGraphics = (struct GraphicsInterface*)registry->GetInterface(0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL);
    if (gGraphics == NULL)
        return;
    Record("Graphics;");
    gGraphics->RegisterDeviceEventCallback(&OnDeviceEvent);
}

/* The renderer kind the graphics interface reports; -1 without the interface. */
int TestPluginDeviceRenderer(void) { return gGraphics != NULL ? gGraphics->GetDeviceRenderer() : -1; }

/* Stops the device-event callback. */
void TestPluginStopDeviceEvents(void)
{
    if (gGraphics != NULL)
        gGraphics->UnregisterDeviceEventCallback(&OnDeviceEvent);
}
void TolvaPluginUnload(void) { Record("Unload;"); }
void TolvaSetEventQueue(void* queue) { Record(queue != NULL ? "SetEventQueue;" : "SetEventQueue(null);"); }

void TolvaSetGraphicsDevice(void* device, int kind, int eventType)
{
    char call[64];
    snprintf(call, sizeof(call), "SetGraphicsDevice(%d,%d);", kind, eventType);
    (void)device;
    Record(call);
}

void TolvaRenderEvent(int eventId)
{
    char call[32];
    snprintf(call, sizeof(call), "RenderEvent(%d);", eventId);
    Record(call);
}

/* A callback for the engine's render events of command buffers: it records the event and whether
   it ran on a thread other than the one that loaded the plug-in (a render thread). */
static void OnRenderCallback(int eventId)
{
    char call[64];
    snprintf(call, sizeof(call), "RenderCallback(%d%s);", eventId, pthread_equal(pthread_self(), gLoadThread) ? "" : ", another thread");
    Record(call);
}

void* TestPluginRenderCallback(void) { return (void*)&OnRenderCallback; }

static const char* gEffects[2] = { "Echo", "Chorus" };

int TolvaGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = (void**)gEffects;
    Record("GetAudioEffectDefinitions;");
    return 2;
}
