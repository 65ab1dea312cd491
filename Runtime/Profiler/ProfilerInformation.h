#pragma once

// A named profiler marker: the section it measures, written as area and operation joined by a
// point ("Physics.Simulate"), with its group. Markers are file-scope objects that live as long
// as the program; a marker is identified by its address and its name.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

enum ProfilerGroup : uint16_t
{
    kProfilerRender = 0,
    kProfilerScripts = 1,      // every managed-method marker and every marker scripts open by name
    kProfilerGUI = 2,          // immediate-mode GUI and text
    kProfilerPhysics = 3,
    kProfilerAnimation = 4,
    kProfilerAI = 5,           // navigation and crowds
    kProfilerAudio = 6,
    kProfilerParticles = 7,
    kProfilerGI = 8,           // global illumination and light probes
    kProfilerNetwork = 9,      // legacy networking
    kProfilerLoading = 10,     // loading and scripting-domain work
    kProfilerOther = 11,       // also the fallback dynamic marker
    kProfilerGC = 12,
    kProfilerVSync = 13,       // waiting for the target frame rate
    kProfilerOverhead = 14,    // profiler overhead and device uploads
    kProfilerPlayerLoop = 15,
    kProfilerGroupCount = 16,
};

enum ProfilerInformationFlags : uint8_t
{
    kProfilerInformationNative = 0,
    kProfilerInformationManagedMethod = 1,
};

struct ProfilerInformation
{
    const char* name;   // not owned
    uint16_t group;     // a ProfilerGroup
    uint8_t flags;      // ProfilerInformationFlags; carried into the frame data
    bool warning;       // samples of this marker go to the thread's warning list

    constexpr ProfilerInformation(const char* name_, ProfilerGroup group_, bool warning_ = false)
        : name(name_), group(group_), flags(kProfilerInformationNative), warning(warning_) {}
    constexpr ProfilerInformation(const char* name_, ProfilerGroup group_, uint8_t flags_, bool warning_)
        : name(name_), group(group_), flags(flags_), warning(warning_) {}
};

// A marker that owns its name; copied and destroyed like a value.
class ProfilerInformationString
{
public:
    ProfilerInformationString(const TolvaStr& name, ProfilerGroup group, bool warning = false)
        : m_Name(name), m_Information(nullptr, group, warning) { m_Information.name = m_Name.c_str(); }
    ProfilerInformationString(const ProfilerInformationString& other)
        : m_Name(other.m_Name), m_Information(other.m_Information) { m_Information.name = m_Name.c_str(); }
    ProfilerInformationString& operator=(const ProfilerInformationString& other)
    {
        m_Name = other.m_Name;
        m_Information = other.m_Information;
        m_Information.name = m_Name.c_str();
        return *this;
    }

    const ProfilerInformation* Get() const { return &m_Information; } // the marker, naming the own copy
    const TolvaStr& GetName() const { return m_Name; }               // the owned name

private:
    TolvaStr m_Name;
    ProfilerInformation m_Information;
};
