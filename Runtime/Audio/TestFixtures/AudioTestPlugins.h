#pragma once

#include "Runtime/Plugins/NativePlugins.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

// The two in-tree audio plug-ins (TestAudioPluginDemo, TestAudioPluginTwin), loaded and
// registered in that order once for the process: the plug-in table keeps its modules.
inline void LoadTestAudioPlugins()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const char* path : {TOLVA_TEST_AUDIO_PLUGIN_DEMO, TOLVA_TEST_AUDIO_PLUGIN_TWIN})
    {
        void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, module) << dlerror();
        FindNativePluginEntryPoints(module);
    }
}
