#include "Runtime/Math/MathBindings.h"

#include "Runtime/Math/MathTestUtility.h"
#include "Runtime/Threads/TestFixtures/CaptureLogInChild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace
{
// Runs the look rotation in a forked child whose standard output goes to a pipe; returns what the
// child logged and writes the child's rotation to out.
std::string LogOfLookRotation(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    int resultPipe[2];
    if (pipe(resultPipe) != 0)
        return "pipe failed";
    std::string log = CaptureLogInChild([&] {
        const Quaternionf q = LookRotationWithFallback(forward, up);
        if (write(resultPipe[1], &q, sizeof(q)) != ssize_t(sizeof(q)))
            _exit(1);
    });
    close(resultPipe[1]);
    if (read(resultPipe[0], &out, sizeof(out)) != ssize_t(sizeof(out)))
        log += "no result";
    close(resultPipe[0]);
    return log;
}

TEST(MathBindings, SlerpClampsT)
{
    const Quaternionf a = Quaternionf::identity();
    const Quaternionf b(0, std::sin(0.5f), 0, std::cos(0.5f));
    EXPECT_EQ(Slerp(a, b, 1.0f), SlerpClamped(a, b, 3.0f));
    EXPECT_EQ(Slerp(a, b, 0.0f), SlerpClamped(a, b, -2.0f));
    EXPECT_EQ(Slerp(a, b, 0.3f), SlerpClamped(a, b, 0.3f));

    const Vector3f from(1, 0, 0), to(0, 2, 0);
    ExpectNear(to, SlerpClamped(from, to, 1.5f));
    ExpectNear(from, SlerpClamped(from, to, -1.0f));
}

TEST(MathBindings, LookRotationSucceedsWithoutLogging)
{
    Quaternionf q;
    EXPECT_EQ("", LogOfLookRotation(Vector3f(1, 0, 0), Vector3f(0, 1, 0), q));
    ExpectNear(Vector3f(1, 0, 0), RotateVectorByQuat(q, Vector3f::zAxis));
}

TEST(MathBindings, LookRotationFallsBackToFromToRotation)
{
    Quaternionf q;
    EXPECT_EQ("", LogOfLookRotation(Vector3f(0, 3, 0), Vector3f(0, 1, 0), q));   // forward parallel to up
    ExpectNear(Vector3f(0, 1, 0), RotateVectorByQuat(q, Vector3f::zAxis));
}

TEST(MathBindings, LookRotationOfZeroForwardLogsAndGivesIdentity)
{
    Quaternionf q;
    // Output of the runner still in its buffer is not the child's to write.
    std::fputs("[runner output not yet flushed] ", stdout);
    const std::string log = LogOfLookRotation(Vector3f(0, 1e-6f, 0), Vector3f(0, 1, 0), q);
    EXPECT_EQ(0u, log.find("Look rotation viewing vector is zero")) << log;
    EXPECT_EQ(Quaternionf::identity(), q);
}
}
