/*
 * Brings up enough of the engine for audio tests to create objects: memory, static
 * initializations, the built-in classes, then the audio classes. Any test may call it first or
 * again, because the setup sits behind a function-local static and runs once.
 */
#pragma once

// The object model of the audio tests: the engine's classes and the audio ones, started once
// per process.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/MovieTexture.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Audio/TestFixtures/LoggedMessages.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

inline void StartAudioObjectModel()
{
    // Outside the static, so each call makes the calling thread the main thread.
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    // The initializer's steps depend on their order: memory comes before the rest, and the class
    // registrations come before the class initialization.
    static const bool started = [] {
        InitializeMemory();
        ExecuteInitializations();
        RegisterBuiltinClasses();
        AudioManager::RegisterClassCallbacks();
        SampleClip::RegisterClassCallbacks();
        AudioClip::RegisterClassCallbacks();
        MovieTexture::RegisterClassCallbacks();
        AudioBehaviour::RegisterClassCallbacks();
        AudioListener::RegisterClassCallbacks();
        AudioSource::RegisterClassCallbacks();
        AudioFilter::RegisterClassCallbacks();
        AudioLowPassFilter::RegisterClassCallbacks();
        AudioEchoFilter::RegisterClassCallbacks();
        AudioChorusFilter::RegisterClassCallbacks();
        AudioReverbFilter::RegisterClassCallbacks();
        AudioReverbZone::RegisterClassCallbacks();
        AudioMixer::RegisterClassCallbacks();
        // Runs after the last registration, so that the audio classes are included; a class added
        // to the list belongs above this line.
        Object::InitializeAllClasses();
        Object::CallInitializeClass();
        return true;
    }();
    (void)started;
}
