/*
 * Runs the core count against small topology folders built under /tmp, and against the real
 * machine. Each folder exists as long as its TopologyFolder object, whose destructor removes the
 * whole tree.
 */
#include "Runtime/Threads/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A throw-away folder laid out like /sys/devices/system/cpu.
class TopologyFolder
{
public:
    TopologyFolder()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/tolva-topology-XXXXXX";
        m_Root = mkdtemp(pattern);
    }
    ~TopologyFolder() { std::system(("rm -rf '" + m_Root + "'").c_str()); }

    void AddCpu(const std::string& entry, int package, int core)
    {
        const std::string cpu = m_Root + "/" + entry;
        mkdir(cpu.c_str(), 0700);
        mkdir((cpu + "/topology").c_str(), 0700);
        // The temporary stream closes at the end of the statement, so the number is in the file
        // before the count reads it.
        std::ofstream(cpu + "/topology/physical_package_id") << package << "\n";
        std::ofstream(cpu + "/topology/core_id") << core << "\n";
    }
    const char* Root() const { return m_Root.c_str(); }

private:
    std::string m_Root;
};
}

TEST(SystemInfo, SiblingThreadsOfOneCoreCountOnce)
{
    TopologyFolder folder;
    folder.AddCpu("cpu0", 0, 0);
    folder.AddCpu("cpu1", 0, 1);
    folder.AddCpu("cpu2", 0, 0);  // second hardware thread of core 0
    folder.AddCpu("cpu3", 1, 0);  // same core id in another package
    folder.AddCpu("cpufreq", 9, 9); // not a processor entry
    // The accepted entries give (0,0), (0,1), (0,0) and (1,0), which are three distinct pairs;
    // accepting cpufreq would add (9,9) and make four.
    EXPECT_EQ(3, CountPhysicalCoresInTopology(folder.Root()));
}

TEST(SystemInfo, MissingTopologyCountsNothing)
{
    TopologyFolder folder;
    EXPECT_EQ(0, CountPhysicalCoresInTopology(folder.Root()));
    EXPECT_EQ(0, CountPhysicalCoresInTopology("/nonexistent/cpu"));
}

TEST(SystemInfo, MachineHasAtLeastOneCoreAndTheCountIsStable)
{
    EXPECT_GE(CountPhysicalCores(), 1);
    EXPECT_EQ(CountPhysicalCores(), CountPhysicalCores());
}
