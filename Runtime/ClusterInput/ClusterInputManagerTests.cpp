// The manager's inputs: adding and editing scripts' inputs, the values scripts may set, and the
// frame state laid out byte by byte and read back.

#include "Runtime/ClusterInput/ClusterInputManager.h"

#include "Runtime/ClusterInput/TestFixtures/ClusterInputManagerFixture.h"
#include "Runtime/Logging/LogConsole.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

namespace
{
// The console hook is a plain function without a context pointer, so what it captures lives at
// namespace scope and outlasts a test; SetUp clears it.
std::vector<TolvaStr> gConsole;

// Formats the message as the console would show it and keeps it. vsnprintf cuts at 511 characters
// plus the terminator, so a longer expected message could not match.
bool CaptureClusterInputConsole(LogType, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    gConsole.push_back(text);
    return true;
}

// Builds an input without going through AddInput, so no name or type check runs. Members not set
// here keep the defaults ClusterInput gives them.
ClusterInput Input(const char* name, int type, int index = 0)
{
    ClusterInput input;
    input.m_Name = name;
    input.m_DeviceName = "Device";
    input.m_ServerUrl = "localhost";
    input.m_Type = type;
    input.m_Index = index;
    return input;
}

class ClusterInputManagerTest : public ClusterInputManagerFixture
{
protected:
    void SetUp() override
    {
        // The base creates the manager, so it has to run before the project input is added.
        ClusterInputManagerFixture::SetUp();
        gConsole.clear();
        SetConsoleWriteHook(CaptureClusterInputConsole);
        // Goes straight into the project list, because AddInput only fills the scripts' list.
        manager->GetInputs().push_back(Input("Project", kAxis));
    }
    void TearDown() override
    {
        // Unhooked before the base destroys the manager, so nothing logged during teardown lands
        // in gConsole.
        SetConsoleWriteHook(nullptr);
        ClusterInputManagerFixture::TearDown();
    }
};

// Adds the raw bytes alone: no length and no padding, which the callers write out themselves.
void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// Copies the value's in-memory bytes, so the width of T is part of the layout. Callers spell out
// int32_t where the argument's own type should not decide it.
template<class T>
void Append(std::vector<uint8_t>& out, T value)
{
    AppendBytes(out, &value, sizeof(T));
}

// One input's values without gaps: 1 byte of button, 4 of axis, then seven floats (position x, y,
// z and rotation x, y, z, w), 1 + 4 + 28 = 33 bytes. The axis therefore starts at an unaligned
// offset.
void AppendState(std::vector<uint8_t>& out, uint8_t button, float axis, std::initializer_list<float> pose)
{
    Append(out, button);
    Append(out, axis);
    for (float value : pose)
        Append(out, value);
}
}

// The rows share one manager and depend on their order: "Wand" has to be added by the second row
// for the third to be refused and the last to succeed.
TEST_F(ClusterInputManagerTest, AddAndEditRefuseWithTheirMessages)
{
    const struct { const char* what; bool add; const char* name; bool result; const char* message; } cases[] = {
        {"add a project name", true, "Project", false,
         "Cluster Input : Cannot add input Project. It existed in serialized Cluster Input. Check Project Settings > Cluster Input.\n"},
        {"add a new name", true, "Wand", true, nullptr},
        {"add it again", true, "Wand", false,
         "Cluster Input : Cannot add input Wand. It was added before. Use EditInput if you like to edit added input.\n"},
        {"edit a project input", false, "Project", false,
         "Cluster Input : Cannot Edit input Project. It existed in serialized Cluster Input. Edit at Project Settings > Cluster Input.\n"},
        {"edit an unknown name", false, "Nobody", false,
         "Cluster Input : Cannot find input Nobody. Use AddInput if you like to add a new input entry.\n"},
        {"edit a script input", false, "Wand", true, nullptr},
    };
    for (const auto& c : cases)
    {
        // Cleared for each row, so the count of one message below belongs to this call alone.
        gConsole.clear();
        // Adding and editing pass different devices, servers, indices and types, so the checks
        // after the loop can tell the edit's values from the added ones.
        const bool result = c.add ? manager->AddInput(c.name, "Joy", "host:1", 1, kButton)
                                  : manager->EditInput(c.name, "Pad", "host:2", 3, kAxis);
        EXPECT_EQ(result, c.result) << c.what;
        if (c.message != nullptr)
        {
            ASSERT_EQ(gConsole.size(), 1u) << c.what;
            EXPECT_EQ(gConsole[0], c.message) << c.what;
        }
        else
            EXPECT_TRUE(gConsole.empty()) << c.what;
    }
    // A single entry shows that the refused calls left nothing behind and that editing changed the
    // input in place.
    ASSERT_EQ(manager->GetRuntimeInputs().size(), 1u);
    const ClusterInput& wand = manager->GetRuntimeInputs()[0];
    EXPECT_EQ(wand.m_DeviceName, "Pad");
    EXPECT_EQ(wand.m_ServerUrl, "host:2");
    EXPECT_EQ(wand.m_Index, 3);
    EXPECT_EQ(wand.m_Type, kAxis);
    EXPECT_TRUE(wand.m_RebuildKey);
}

TEST_F(ClusterInputManagerTest, AddRefusesATypeOutsideTheFour)
{
    // One value above the accepted types and one below, so both ends of the check are covered.
    EXPECT_FALSE(manager->AddInput("Odd", "Joy", "host", 0, 4));
    EXPECT_FALSE(manager->AddInput("Odd", "Joy", "host", 0, -1));
    EXPECT_TRUE(manager->GetRuntimeInputs().empty());
}

// Compares addresses, not contents: FindInput returns a pointer into the manager's own vectors.
// Adding an input can reallocate the vector and leave such a pointer dangling.
TEST_F(ClusterInputManagerTest, ProjectInputsAreFoundBeforeScriptInputs)
{
    ASSERT_TRUE(manager->AddInput("Wand", "Joy", "host", 0, kCustom));
    EXPECT_EQ(manager->FindInput("Project"), &manager->GetInputs()[0]);
    EXPECT_EQ(manager->FindInput("Wand"), &manager->GetRuntimeInputs()[0]);
    // The match is case-sensitive.
    EXPECT_EQ(manager->FindInput("wand"), nullptr);
}

// The values differ from one another so that swapped fields would show. The rotation has unit
// length: 0.36 + 0.64 = 1.
TEST_F(ClusterInputManagerTest, FrameStateHasTheLayoutWrittenByHand)
{
    ClusterInput& project = manager->GetInputs()[0];
    project.m_ButtonState = true;
    project.m_AxisValue = 0.5f;
    project.m_TrackerPosition = Vector3f(1, 2, 3);
    project.m_TrackerRotation = Quaternionf(0, 0, 0.6f, 0.8f);
    ASSERT_TRUE(manager->AddInput("Wand", "Joy", "h:1", 7, kCustom));
    manager->GetRuntimeInputs()[0].m_AxisValue = -1.0f;

    std::vector<uint8_t> expected;
    AppendState(expected, 1, 0.5f, {1, 2, 3, 0, 0, 0.6f, 0.8f});        // 33 bytes
    // The number of script inputs. The project's inputs have no count in front of them, so the
    // reader must already hold the same number.
    Append<int32_t>(expected, 1);
    // Strings are padded to 4 bytes counted from the start of the state.
    Append<int32_t>(expected, 4);
    AppendBytes(expected, "Wand", 4);
    // resize fills with zeros, so the padding is expected to be zero bytes. A four-letter name
    // still needs three of them, because the state before it ends at the odd offset 33.
    expected.resize(expected.size() + 3);       // 33 + 4 + 4 + 4 = 45 -> 48
    Append<int32_t>(expected, 3);
    AppendBytes(expected, "Joy", 3);
    expected.resize(expected.size() + 1);       // 48 + 4 + 3 = 55 -> 56
    Append<int32_t>(expected, 3);
    AppendBytes(expected, "h:1", 3);
    expected.resize(expected.size() + 1);       // 56 + 4 + 3 = 63 -> 64
    Append<int32_t>(expected, 7);
    Append<int32_t>(expected, kCustom);
    // The pose was never set, so it is the default: origin and identity rotation. The whole state
    // is 64 + 4 + 4 + 33 = 105 bytes.
    AppendState(expected, 0, -1.0f, {0, 0, 0, 0, 0, 0, 1});

    std::vector<uint8_t> state;
    manager->WriteFrameState(state);
    EXPECT_EQ(state, expected);
}

TEST_F(ClusterInputManagerTest, AReadStateReplacesValuesAndScriptInputs)
{
    // A second manager plays the master, with the same single project input, as the reader
    // requires.
    ClusterInputManager* master = Produce<ClusterInputManager>();
    master->GetInputs().push_back(Input("Project", kAxis));
    master->GetInputs()[0].m_AxisValue = 0.25f;
    ASSERT_TRUE(master->AddInput("Wand", "Joy", "h:1", 2, kCustom));
    ASSERT_TRUE(master->AddInput("Grip", "Pad", "h:2", 5, kButton));
    master->GetRuntimeInputs()[1].m_ButtonState = true;
    std::vector<uint8_t> state;
    master->WriteFrameState(state);
    state.push_back(0xAB);      // what follows the state is left to the caller
    // Destroyed before the state is read, so the result can come only from the bytes.
    DestroySingleObject(master);

    // An input the master does not have. It must be gone afterwards, which shows that the list is
    // replaced, not merged.
    ASSERT_TRUE(manager->AddInput("Stale", "X", "h", 0, kAxis));
    size_t consumed = 0;
    ASSERT_TRUE(manager->ReadFrameState(state.data(), state.size(), consumed));
    // The extra 0xAB byte is not counted.
    EXPECT_EQ(consumed, state.size() - 1);
    EXPECT_FLOAT_EQ(manager->GetInputs()[0].m_AxisValue, 0.25f);
    ASSERT_EQ(manager->GetRuntimeInputs().size(), 2u);
    const ClusterInput& grip = manager->GetRuntimeInputs()[1];
    EXPECT_EQ(manager->GetRuntimeInputs()[0].m_Name, "Wand");
    EXPECT_EQ(grip.m_Name, "Grip");
    EXPECT_EQ(grip.m_ServerUrl, "h:2");
    EXPECT_EQ(grip.m_Index, 5);
    EXPECT_EQ(grip.m_Type, kButton);
    EXPECT_TRUE(grip.m_ButtonState);
}

TEST_F(ClusterInputManagerTest, AStateThatDoesNotFitIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(manager->AddInput("Wand", "Joy", "h:1", 2, kCustom));
    std::vector<uint8_t> full;
    manager->WriteFrameState(full);
    // Changed after the state was written, so applying even the front part of a state would
    // overwrite the 9.
    manager->GetInputs()[0].m_AxisValue = 9.0f;

    // The 33 zero bytes stand for the one project input's values, so reading gets as far as the
    // count. A count this large must be refused by the size of the data, before anything is
    // allocated for it.
    std::vector<uint8_t> hugeCount(33);
    Append<int32_t>(hugeCount, 0x7FFFFFFF);
    std::vector<uint8_t> negativeCount(33);
    Append<int32_t>(negativeCount, -1);
    // One script input whose name claims 1000 bytes when only 60 follow.
    std::vector<uint8_t> longName(33);
    Append<int32_t>(longName, 1);
    Append<int32_t>(longName, 1000);
    longName.resize(longName.size() + 60);

    std::vector<std::vector<uint8_t>> states = {hugeCount, negativeCount, longName};
    // Adds each proper prefix of a valid state, from 0 to 104 bytes, so a cut inside any field is
    // tried. Prefixes of 33 bytes or more hold the project's values complete, and those must still
    // not be applied.
    for (size_t length = 0; length < full.size(); ++length)
        states.emplace_back(full.begin(), full.begin() + long(length));
    for (const auto& state : states)
    {
        // Starts at 1 so that the check for 0 proves the refusal wrote it.
        size_t consumed = 1;
        EXPECT_FALSE(manager->ReadFrameState(state.data(), state.size(), consumed)) << state.size() << " bytes";
        EXPECT_EQ(consumed, 0u);
        EXPECT_FLOAT_EQ(manager->GetInputs()[0].m_AxisValue, 9.0f);
        ASSERT_EQ(manager->GetRuntimeInputs().size(), 1u);
        EXPECT_EQ(manager->GetRuntimeInputs()[0].m_Name, "Wand");
    }
}
