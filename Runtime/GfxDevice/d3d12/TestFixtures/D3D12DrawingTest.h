/*
 * Builds a submission over the base fixture's device and queue before each test and takes it down
 * ahead of them.
 */
#pragma once

// A test that draws: the process's drawing device and a submission of its own.

#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <memory>

class D3D12DrawingTest : public D3D12DeviceTest
{
protected:
    ID3D12Device* MakeDevice() override { return GetDrawingDevice(); }

    void SetUp() override
    {
        D3D12DeviceTest::SetUp();
        m_Submission.reset(new D3D12Submission(m_Device, m_Queue, GetD3D12ResourceStates(), 10000));
        ASSERT_TRUE(m_Submission->IsValid());
    }
    void TearDown() override
    {
        // The submission goes first, then the objects awaiting release, while the base's device
        // and queue still live.
        m_Submission.reset();
        D3D12DeferredRelease::ReleaseAll();
        D3D12DeviceTest::TearDown();
    }

    std::unique_ptr<D3D12Submission> m_Submission;
};
