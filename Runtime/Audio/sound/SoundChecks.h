#pragma once

#include "External/FMOD/FMODTypes.h"

// Checks of the sound layer and the audio manager.

// Logs "%s(%d) : Error executing %s (%s)" for a kit result other than 0; returns the result.
FMOD_RESULT ReportFMODResult(FMOD_RESULT result, const char* file, int line, const char* expression);
#define CheckFMODResult(expression) ReportFMODResult((expression), __FILE__, __LINE__, #expression)

// True on the main thread; elsewhere logs "Function %s may only be called from main thread!",
// breaks into an attached debugger and answers false, and the caller returns its neutral result.
bool CheckSoundMainThread(const char* signature);
#define SOUND_MAIN_THREAD_OR_RETURN(signature, neutral) \
    do                                                  \
    {                                                   \
        if (!CheckSoundMainThread(signature))           \
            return neutral;                             \
    } while (0)

// A loop that waits for the kit: Check on every pass; more than 15 s after construction it logs
// "Stuck in loop at %s line %d" and ends the process with exit code 1.
class StuckLoopGuard
{
public:
    StuckLoopGuard();
    void Check(const char* file, int line) const;

private:
    double m_Start;
};
