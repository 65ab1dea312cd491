#pragma once

// A kit system in memory for tests and benchmarks: its sample points, one output texel each
// (row after row of the given width), each with the same bounce weight.

#include "External/Enlighten/EnlightenObjects.h"

#include <cstring>
#include <vector>

struct SampleSystem
{
    Enlighten::RadSystemCore core = {};
    Enlighten::InputWorkspace input = {};
    std::vector<int32_t> map;
    std::vector<float> bounce;
    std::vector<Enlighten::InputPoint> points;

    SampleSystem(uint8_t guidByte, std::vector<Enlighten::InputPoint> samples, uint32_t width, float weight)
        : bounce(samples.size(), weight), points(std::move(samples))
    {
        const uint32_t count = uint32_t(points.size());
        Enlighten::RadSystemCoreHeader header = {};
        header.guid[0] = guidByte;
        header.outputWidth = width;
        header.outputHeight = width > 0 ? count / width : 0;
        header.points = count;
        std::memcpy(core.m_Header, &header, sizeof(header));
        for (uint32_t i = 0; i < count; ++i)
            map.push_back(int32_t(i));
        core.m_Blocks[0].m_DataStart = map.data();
        core.m_Blocks[1].m_DataStart = bounce.data();
        const Enlighten::InputWorkspaceHeader inputHeader = {count, 1, {0, 0}};
        std::memcpy(input.m_Header, &inputHeader, sizeof(inputHeader));
        input.m_Blocks[0].m_DataStart = points.data();
    }
    SampleSystem(const SampleSystem&) = delete;
    SampleSystem& operator=(const SampleSystem&) = delete;
};
