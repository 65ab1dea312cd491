#pragma once

// A death test's child is this test program again, started with the program's environment: its
// leak check at exit would name the frames of every scripting-runtime block it matches by library
// (SanitizerFrames.h), half a second of each child that ran the player. While an object of this
// class lives, the environment the children inherit says "symbolize=0", as the programs the tests
// spawn are started; a failure whose text holds a child's report is printed once more with its
// frames named by addr2line. Make it before the death tests and keep it past their checks.

#include "PlatformDependent/WinPlayer/TestFixtures/SanitizerFrames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class DeathTestChildrenWithoutSymbolization
{
public:
    DeathTestChildrenWithoutSymbolization()
    {
        const char* options = std::getenv("ASAN_OPTIONS");
        m_HadOptions = options != nullptr;
        if (m_HadOptions)
            m_Options = options;
        std::vector<std::string> environment;
        if (m_HadOptions)
            environment.push_back("ASAN_OPTIONS=" + m_Options);
        WithoutSanitizerSymbolization(environment);
        setenv("ASAN_OPTIONS", environment.front().c_str() + std::strlen("ASAN_OPTIONS="), 1);
        ::testing::UnitTest::GetInstance()->listeners().Append(m_Namer);
    }
    ~DeathTestChildrenWithoutSymbolization()
    {
        delete ::testing::UnitTest::GetInstance()->listeners().Release(m_Namer);
        if (m_HadOptions)
            setenv("ASAN_OPTIONS", m_Options.c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
    }
    DeathTestChildrenWithoutSymbolization(const DeathTestChildrenWithoutSymbolization&) = delete;
    DeathTestChildrenWithoutSymbolization& operator=(const DeathTestChildrenWithoutSymbolization&) = delete;

private:
    class FrameNamer : public ::testing::EmptyTestEventListener
    {
        void OnTestPartResult(const ::testing::TestPartResult& result) override
        {
            if (!result.failed() || std::strstr(result.message(), "+0x") == nullptr)
                return;
            char folder[] = "/tmp/death_test_frames_XXXXXX";
            if (mkdtemp(folder) == nullptr)
                return;
            std::printf("The failure above with its frames named:\n%s\n", WithNamedSanitizerFrames(std::string(result.message()), folder).c_str());
            std::fflush(stdout);
            rmdir(folder);
        }
    };

    bool m_HadOptions = false;
    std::string m_Options;
    FrameNamer* m_Namer = new FrameNamer;
};
