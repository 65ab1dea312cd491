/* A native plug-in exporting every entry point; each call is appended to a text the test reads.
   Calls may come from several threads at once, so the text is appended under a lock. */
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

const char* TestPluginCalls(void) { return gCalls; }

void TolvaPluginLoad(void* interfaces) { Record(interfaces != NULL ? "Load;" : "Load(null);"); }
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

static const char* gEffects[2] = { "Echo", "Chorus" };

int TolvaGetAudioEffectDefinitions(void*** definitions)
{
    *definitions = (void**)gEffects;
    Record("GetAudioEffectDefinitions;");
    return 2;
}
