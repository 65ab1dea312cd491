/*
 * Feeds command lines to ClusterRendererInterface and checks the node, the interface's answers and
 * the logged lines. The fixture passes an argument list to SetupArgv, where the renderer's
 * start-up finds it; a table pairs such lists with expected results, and one loop runs them. A
 * second test follows the node index through a node's life. Arguments and captured log outlive a
 * single case, so both are set anew each time.
 */
#include "Runtime/ClusterRenderer/ClusterNode.h"
#include "Runtime/ClusterRenderer/ClusterRendererInterface.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"

#include <vector>

namespace
{
class ClusterRendererInterfaceTest : public LogCapture
{
protected:
    // Clears the arguments so that no later test starts with them: the pointer SetupArgv was given
    // leads into m_Arguments, which dies with the fixture.
    void TearDown() override
    {
        SetupArgv(0, nullptr);
        LogCapture::TearDown();
    }
    void SetArguments(std::vector<const char*> arguments)
    {
        m_Arguments = std::move(arguments);
        // The program name takes the first place, as in argv, so even an empty list gives a count
        // of 1.
        m_Arguments.insert(m_Arguments.begin(), "TolvaPlayer");
        SetupArgv(int(m_Arguments.size()), m_Arguments.data());
    }

    // A member rather than a local, as SetupArgv is handed a pointer to its storage.
    std::vector<const char*> m_Arguments;
};

enum NodeKind { kNoNode, kMaster, kSlave };

struct CommandLineCase
{
    std::vector<const char*> arguments;
    NodeKind    node;
    // -1 for a master as well as for no node.
    int         nodeIndex;
    const char* error;          // the one error logged, or null
};

// With both switches given, -server wins even when it comes second, and the case of a switch does
// not matter. An index of "-3" gets the message for missing values, not one about its range.
const CommandLineCase kCommandLineCases[] = {
    {{"-server", "2", "127.0.0.1:*"}, kMaster, -1, nullptr},
    {{"-server", "1", "127.0.0.1:*", "unused", "250"}, kMaster, -1, nullptr},
    // No traffic before the first frame, so the master's address need not answer.
    {{"-client", "1", "10.0.0.1:7000", "127.0.0.1:*", "500"}, kSlave, 1, nullptr},
    {{"-CLIENT", "4", "10.0.0.1:7000", "127.0.0.1:*"}, kSlave, 4, nullptr},
    {{"-client", "1", "10.0.0.1:7000", "127.0.0.1:*", "-server", "1", "127.0.0.1:*"}, kMaster, -1, nullptr},
    {{}, kNoNode, -1, nullptr},
    {{"-server", "1"}, kNoNode, -1, "Cluster Renderer : -server needs the number of slaves and the address to listen on."},
    {{"-server"}, kNoNode, -1, "Cluster Renderer : -server needs the number of slaves and the address to listen on."},
    {{"-client", "1", "10.0.0.1:7000"}, kNoNode, -1, "Cluster Renderer : -client needs the node index, the master's address and the local address."},
    {{"-server", "0", "127.0.0.1:*"}, kNoNode, -1, "Cluster Renderer : the number of slaves \"0\" is not a number from 1 to 65535."},
    {{"-server", "two", "127.0.0.1:*"}, kNoNode, -1, "Cluster Renderer : the number of slaves \"two\" is not a number from 1 to 65535."},
    {{"-server", "1", "127.0.0.1:*", "x", "soon"}, kNoNode, -1, "Cluster Renderer : the acknowledgement time-out \"soon\" is not a number from 0 to 3600000."},
    {{"-client", "-3", "10.0.0.1:7000", "127.0.0.1:*"}, kNoNode, -1, "Cluster Renderer : -client needs the node index, the master's address and the local address."},
    {{"-client", "1", "10.0.0.1:7000", "127.0.0.1"}, kNoNode, -1, "Invalid IP format"},
    {{"-server", "1", "127.0.0.1:port"}, kNoNode, -1, "Invalid IP or Port"},
};

TEST_F(ClusterRendererInterfaceTest, TheCommandLineMakesTheNodeItNamesWithEnoughValidValues)
{
    for (const CommandLineCase& c : kCommandLineCases)
    {
        // Names the case in a failure: the first row gives "-server ... 3".
        const std::string name = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]) + " ... " + std::to_string(c.arguments.size());
        // Errors() is compared as a whole list, so a message left from the case before would fail
        // this one.
        s_Callbacks.clear();
        s_Console.clear();
        SetArguments(c.arguments);
        ClusterRendererInterface renderer;
        renderer.InitializeFromCommandLine();

        EXPECT_EQ(renderer.GetNode() != nullptr, c.node != kNoNode) << name;
        // Without a node the renderer still answers as master; only a slave gives false.
        EXPECT_EQ(renderer.IsMasterOfCluster(), c.node != kSlave) << name;
        EXPECT_EQ(renderer.IsDisconnected(), c.node == kNoNode) << name;
        EXPECT_EQ(renderer.GetNodeIndex(), c.nodeIndex) << name;
        if (c.error != nullptr)
            EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << name;
        else
            EXPECT_TRUE(Errors().empty()) << name;
        // Exactly one such line is due in refused cases too.
        EXPECT_EQ(ConsoleLinesContaining("Cluster Renderer Log : ARG list"), 1u) << name;
    }
}

TEST_F(ClusterRendererInterfaceTest, TheNodeIndexIsStoredInTheNodeAndGoesWithIt)
{
    SetArguments({"-client", "2", "10.0.0.1:7000", "127.0.0.1:*"});
    ClusterRendererInterface renderer;
    // With no node there is nowhere to keep the 9: it is dropped, not saved for the node made
    // below, and the index stays -1.
    renderer.SetNodeIndex(9);
    EXPECT_EQ(renderer.GetNodeIndex(), -1);
    renderer.InitializeFromCommandLine();
    renderer.SetNodeIndex(9);
    EXPECT_EQ(renderer.GetNodeIndex(), 9);
    renderer.DestroyNode();
    EXPECT_EQ(renderer.GetNode(), nullptr);
    EXPECT_EQ(renderer.GetNodeIndex(), -1);
    EXPECT_TRUE(renderer.IsMasterOfCluster());
    // No expectation follows: the call just has to return when the node is gone.
    renderer.Synchronize();
}
}
