#pragma once

// A test whose particle systems live in a fresh world with a job queue without worker threads
// (jobs run where they are waited for), the log captured. Tests only.

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <memory>

class ParticleWorldTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", 0);
        world.reset(new ParticleWorld());
    }
    void TearDown() override
    {
        world.reset();
        DestroyJobSystem();
        LogCapture::TearDown();
    }

    std::unique_ptr<ParticleWorld> world;
};
