/*
 * Drives the input manager through its public calls the way the engine does: write key, joystick
 * and mouse state, evaluate a frame, then query axes, buttons and keys. Between queries the tests
 * clear the per-frame bits themselves, since pressed and released marks last until that call while
 * held keys and axis values survive it. Later tests take the manager through its two byte forms,
 * the stored axes and the peer state record, and check what a read replaces, keeps or refuses. Key
 * codes appear as raw numbers where their position in the code ranges matters, and as names
 * elsewhere.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"
#include "Runtime/Utilities/HashFunctions.h"

namespace
{
class InputManagerTest : public ManagerFixture<InputManager>
{
protected:
    // An unknown name yields code 0, which SetKeyState ignores, so a misspelt name shows up as a
    // key that never goes down.
    static int Key(const char* name) { return KeyNameToKeyCode(TolvaStr(name)); }
    // Evaluates before clearing, so the axes still see keys pressed and released since the last
    // frame. After it returns, axis values and held keys remain but GetButtonDown and GetButtonUp
    // answer false.
    void Frame(float dt)
    {
        manager->ProcessInput(dt);
        manager->ClearPerFrameState();
    }
};

TEST(KeyCodes, NamesAndCodesMapBothWays)
{
    // The cases sit mostly at the edges of the name ranges. The last follows the joystick layout
    // of 20 buttons each: 350 + (2 - 1) * 20 + 3 = 373.
    const struct { const char* name; int code; } cases[] = {
        {"backspace", 8},    {"space", 32},        {"!", 33},           {"a", 97},         {"z", 122},         {"delete", 127},
        {"world 0", 160},    {"world 95", 255},    {"[0]", 256},        {"[+]", 270},      {"equals", 272},    {"up", 273},
        {"page down", 281},  {"f1", 282},          {"f15", 296},        {"numlock", 300},  {"left ctrl", 306}, {"undo", 322},
        {"mouse 0", 323},    {"mouse 6", 329},     {"joystick button 0", 330}, {"joystick button 19", 349},
        {"joystick 1 button 0", 350}, {"joystick 11 button 19", 569}, {"joystick 2 button 3", 373},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.code, KeyNameToKeyCode(TolvaStr(c.name))) << c.name;
        EXPECT_EQ(c.name, KeyCodeToKeyName(c.code)) << c.code;
    }
    // Lookup is case sensitive, and a name that is not found gives 0, the same answer as the empty
    // name.
    EXPECT_EQ(0, KeyNameToKeyCode(TolvaStr("Space")));
    EXPECT_EQ(0, KeyNameToKeyCode(TolvaStr("")));
    // Code 37 lies inside the range of single-character names but is left out of it, so it has no
    // name; 570 is one past the last code.
    EXPECT_EQ("", KeyCodeToKeyName(37));
    EXPECT_EQ("", KeyCodeToKeyName(0));
    EXPECT_EQ("", KeyCodeToKeyName(570));
}

TEST_F(InputManagerTest, KeyChangesMarkTheFrameOnce)
{
    manager->SetKeyState(97, true);
    manager->SetKeyState(97, true);
    EXPECT_TRUE(manager->GetKeyDown(97));
    EXPECT_TRUE(manager->GetKey(97));
    manager->ClearPerFrameState();
    // The key is still held from before the clear, so this call is no change of state and leaves
    // the new frame's pressed bit unset.
    manager->SetKeyState(97, true);
    EXPECT_FALSE(manager->GetKeyDown(97)) << "a repeated down of a held key marks nothing";
    manager->SetKeyState(97, false);
    EXPECT_TRUE(manager->GetKeyUp(97));
    EXPECT_FALSE(manager->GetKey(97));
    // 600 is beyond the 570 bits of the set; both the write and the read must tolerate it.
    manager->SetKeyState(600, true);
    EXPECT_FALSE(manager->GetKey(600));
}

TEST_F(InputManagerTest, KeyCodeZeroNamesNoKeyAndIsNeverSet)
{
    // The button events of a joystick without key names carry code 0.
    manager->SetKeyState(0, true);
    EXPECT_FALSE(manager->GetKey(0));
    EXPECT_FALSE(manager->GetKeyDown(0));
    EXPECT_FALSE(manager->GetAnyKey());
    EXPECT_FALSE(manager->GetAnyKeyThisFrame());
    int first = -1;
    EXPECT_FALSE(manager->FindFirstKeyDown(first));
    manager->SetKeyState(0, false);
    EXPECT_FALSE(manager->GetKeyUp(0));
}

TEST_F(InputManagerTest, APressAndReleaseBetweenFramesIsSeenInFull)
{
    manager->SetKeyState(32, true);
    manager->SetKeyState(32, false);
    // The held bit is already off here. GetKey and GetAnyKey still answer true because they also
    // look at the pressed bits, so a tap shorter than a frame is not lost.
    EXPECT_TRUE(manager->GetKeyDown(32));
    EXPECT_TRUE(manager->GetKeyUp(32));
    EXPECT_TRUE(manager->GetKey(32));
    EXPECT_TRUE(manager->GetAnyKey());
    EXPECT_TRUE(manager->GetAnyKeyThisFrame());
    manager->ClearPerFrameState();
    EXPECT_FALSE(manager->GetAnyKey());
}

TEST_F(InputManagerTest, ButtonsCombineEveryAxisOfTheName)
{
    manager->SetKeyState(Key("mouse 0"), true);
    EXPECT_TRUE(manager->GetButtonDown(TolvaStr("Fire1")));
    EXPECT_TRUE(manager->GetButton(TolvaStr("Fire1")));
    EXPECT_TRUE(manager->GetMouseButton(0));
    manager->ClearPerFrameState();
    EXPECT_FALSE(manager->GetButtonDown(TolvaStr("Fire1")));
    EXPECT_TRUE(manager->GetButton(TolvaStr("Fire1")));
    // Mouse button 0 is still held on the other Fire1 axis. The new press alone must be enough for
    // GetButtonDown, whatever the state of the other axes with that name.
    manager->SetKeyState(Key("joystick button 0"), true);
    EXPECT_TRUE(manager->GetButtonDown(TolvaStr("Fire1"))) << "the joystick Fire1 axis";
    // Submit answers to the same joystick button, so one press triggers buttons of different
    // names.
    EXPECT_TRUE(manager->GetButtonDown(TolvaStr("Submit")));
    EXPECT_FALSE(manager->GetButton(TolvaStr("Unknown")));
}

TEST_F(InputManagerTest, AxesOfOneNameAnswerWithTheLargestMagnitude)
{
    manager->SetKeyState(Key("d"), true);
    manager->SetJoystickPosition(1, 0, -0.9f);
    Frame(0.1f);
    // Keyboard 0.3; joystick -(0.9 - 0.19) / 0.81.
    EXPECT_NEAR(-(0.9f - 0.19f) / 0.81f, manager->GetAxis(TolvaStr("Horizontal")), 1e-5);
    // The held key counts as a full 1 in the raw value, without the gradual rise, so it beats a
    // joystick value whose magnitude is below 1. The smoothed query above picks the joystick
    // instead, as 0.877 exceeds 0.3.
    EXPECT_EQ(1.0f, manager->GetAxisRaw(TolvaStr("Horizontal"))) << "the key direction outweighs the joystick's value";
    EXPECT_EQ(0.0f, manager->GetAxis(TolvaStr("Nothing")));
    manager->SetJoystickPosition(1, 0, 0.0f);
    Frame(0.1f);
    // The key survived the clear in Frame, so the keyboard axis climbs by another 0.3 in 0.1
    // seconds, from 0.3 to 0.6, and the centred joystick no longer outweighs it.
    EXPECT_NEAR(0.6f, manager->GetAxis(TolvaStr("Horizontal")), 1e-5);
    EXPECT_EQ(1.0f, manager->GetAxisRaw(TolvaStr("Horizontal")));
}

TEST_F(InputManagerTest, RowZeroHoldsTheStrongestJoystickValue)
{
    // Magnitudes on axis 5 are 0.4, 0.7 and 0.7. Row 0 takes the value with its sign, so joystick
    // 3 gives -0.7 and the equal 0.7 of joystick 4 does not replace it.
    manager->SetJoystickPosition(2, 5, 0.4f);
    manager->SetJoystickPosition(3, 5, -0.7f);
    manager->SetJoystickPosition(4, 5, 0.7f);
    // Written straight into row 0 with no joystick behind it, so the next ProcessInput must
    // overwrite it with 0.
    manager->SetJoystickPosition(0, 6, 0.9f);
    manager->ProcessInput(0.02f);
    EXPECT_EQ(-0.7f, manager->GetJoystickPosition(0, 5)) << "the lowest-numbered joystick wins a tie";
    EXPECT_EQ(0.0f, manager->GetJoystickPosition(0, 6)) << "row 0 is rebuilt every frame";
    // Row 12 and axis 28 are each one past the end; such reads give 0 instead of touching memory
    // outside the table.
    EXPECT_EQ(0.0f, manager->GetJoystickPosition(12, 0));
    EXPECT_EQ(0.0f, manager->GetJoystickPosition(1, 28));
    // Nothing is asserted afterwards: the write only has to be ignored without harm.
    manager->SetJoystickPosition(-1, 0, 1.0f);
}

TEST_F(InputManagerTest, TheFirstKeyDownSkipsTheAnyJoystickButtons)
{
    int key = 0;
    EXPECT_FALSE(manager->FindFirstKeyDown(key));
    // Code 330 falls in the gap 330..349 that the search leaves out, so the numbered joystick's
    // own button, 350, is reported.
    manager->SetKeyState(330, true);
    manager->SetKeyState(350, true);
    ASSERT_TRUE(manager->FindFirstKeyDown(key));
    EXPECT_EQ(350, key);
    // 329 is the last code of the first searched range, which is tried before 350 and above, so it
    // now wins although it was pressed later.
    manager->SetKeyState(329, true);
    ASSERT_TRUE(manager->FindFirstKeyDown(key));
    EXPECT_EQ(329, key);
}

TEST_F(InputManagerTest, ResettingTheAxesClearsValuesKeysAndJoysticksButNotThePosition)
{
    manager->SetKeyState(Key("d"), true);
    manager->SetJoystickPosition(1, 1, 0.5f);
    manager->SetMousePosition(Vector2f(5.0f, 6.0f));
    manager->SetMouseDelta(Vector2f(1.0f, 1.0f));
    // Lets the Horizontal axis rise above 0 first; otherwise the check for 0 after the reset would
    // prove nothing.
    manager->ProcessInput(0.1f);
    manager->ResetInputAxes();
    EXPECT_EQ(0.0f, manager->GetAxis(TolvaStr("Horizontal")));
    EXPECT_FALSE(manager->GetKey(Key("d")));
    EXPECT_EQ(0.0f, manager->GetJoystickPosition(1, 1));
    EXPECT_EQ(0.0f, manager->GetMouseDelta().x);
    EXPECT_EQ(5.0f, manager->GetMousePosition().x);
}

TEST_F(InputManagerTest, TheDefaultsAreEighteenAxesAndTheConstructionFlags)
{
    // The checks below index into the list, so they also fix the order of the default axes, which
    // is the order they are evaluated and stored in.
    const std::vector<InputAxis>& axes = manager->GetAxes();
    ASSERT_EQ(18u, axes.size());
    EXPECT_EQ("Horizontal", axes[0].GetName());
    EXPECT_EQ(Key("a"), axes[0].altNegativeButton);
    EXPECT_EQ("Mouse ScrollWheel", axes[8].GetName());
    EXPECT_EQ(2, axes[8].axis);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_EQ(0.19f, axes[10].dead);
    EXPECT_EQ("Cancel", axes[17].GetName());
    EXPECT_EQ(Key("joystick button 1"), axes[17].altPositiveButton);
    // These flags are not part of the stored data, so their values come from construction and not
    // from a read.
    EXPECT_TRUE(manager->GetEatKeyPressOnTextFieldFocus());
    EXPECT_TRUE(manager->GetSimulateMouseWithTouches());
    EXPECT_FALSE(manager->GetShouldQuit());
}

// The stored form: a list of axes, in the class version given.
struct StoredAxes
{
    std::vector<InputAxis> m_Axes;
    // Changeable, so that one fixture can write the same list as old or current data.
    int version = 2;
    static const char* GetTypeString() { return "InputManager"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Axes, "m_Axes");
    }
};

TEST_F(InputManagerTest, ReadingVersionOneDataAppendsSubmitAndCancel)
{
    StoredAxes stored;
    stored.version = 1;
    stored.m_Axes.push_back(InputAxis(TolvaStr("Horizontal")));
    ReadWithTypeTree(stored, *manager);
    // One stored axis plus the three appended ones: Submit, Submit, Cancel.
    ASSERT_EQ(4u, manager->GetAxes().size());
    EXPECT_EQ("Horizontal", manager->GetAxes()[0].GetName());
    EXPECT_EQ("Submit", manager->GetAxes()[1].GetName());
    EXPECT_EQ("Submit", manager->GetAxes()[2].GetName());
    EXPECT_EQ("Cancel", manager->GetAxes()[3].GetName());

    stored.version = 2;
    ReadWithTypeTree(stored, *manager);
    // The read replaces the four axes from before instead of adding to them, and current data gets
    // nothing appended even when it lacks those names.
    EXPECT_EQ(1u, manager->GetAxes().size());
}

TEST_F(InputManagerTest, AxesAreStoredWithKeyNames)
{
    manager->GetAxes().resize(1);
    InputAxis& axis = manager->GetAxes()[0];
    axis.SetName(TolvaStr("Jump"));
    axis.MakeButtonAxis(32, Key("joystick 1 button 2"));
    ByteImage expected;
    // The list count comes first, then the strings of the axis. Keys are written as names, and a
    // key code of 0 becomes an empty string.
    expected.I32(1).Str("Jump").Str("").Str("").Str("").Str("space").Str("").Str("joystick 1 button 2");
    expected.F32(1000.0f).F32(0.001f).F32(1000.0f).U8(0).U8(0).Align().I32(0).I32(0).I32(0);
    EXPECT_EQ(expected.Bytes(), ToVector(Written(*manager)));

    InputManager* copy = Produce<InputManager>();
    ReadObjectFromBytes(*copy, Written(*manager), kNoTransferInstructionFlags);
    ASSERT_EQ(1u, copy->GetAxes().size());
    // 350 + 2, so the name was turned back into its code while reading.
    EXPECT_EQ(352, copy->GetAxes()[0].altPositiveButton);
    copy->SetKeyState(352, true);
    EXPECT_TRUE(copy->GetButtonDown(TolvaStr("Jump"))) << "the name hash is refreshed by the read";
    DestroySingleObject(copy);
}

// A stored axis without its button fields: the safe reader keeps the key codes.
struct StoredAxisWithoutButtons
{
    TolvaStr m_Name;
    float sensitivity = 2.0f;
    static const char* GetTypeString() { return "InputAxis"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(sensitivity, "sensitivity");
    }
};
TEST_F(InputManagerTest, TheSafeReaderKeepsAbsentButtons)
{
    StoredAxisWithoutButtons stored;
    stored.m_Name = "Renamed";
    TypeTree tree;
    // The proxy records the field layout of the reduced type in the tree. The reader below matches
    // fields against that tree, which is how it finds out that the buttons are absent.
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(stored, "Base");
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(stored);
    ByteArrayCacheReader source(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());

    // Starts from a filled default axis, so a kept key code can be told from one that was reset.
    InputAxis axis = manager->GetAxes()[0];
    reader.Transfer(axis, "Base");
    reader.GetCachedReader().End();
    EXPECT_EQ(Key("right"), axis.positiveButton);
    EXPECT_EQ(Key("a"), axis.altNegativeButton);
    EXPECT_EQ(2.0f, axis.sensitivity);
    EXPECT_EQ(HashStringFNV1a("Renamed"), axis.GetNameHash());
}

TEST_F(InputManagerTest, TheStateRecordRoundTripsBetweenPeers)
{
    manager->SetKeyState(Key("w"), true);
    // Pressed and released in one frame, which leaves both marks set and the held bit clear, so
    // the three key sets in the record differ.
    manager->SetKeyState(Key("mouse 1"), true);
    manager->SetKeyState(Key("mouse 1"), false);
    manager->SetJoystickPosition(4, 27, 0.25f);
    manager->SetMousePosition(Vector2f(10.0f, 20.0f));
    manager->SetMouseScrollDelta(Vector2f(0.0f, 2.0f));
    std::vector<uint8_t> record;
    manager->WriteState(record);

    InputManager* peer = Produce<InputManager>();
    // Empties the peer first, so the 18 axes found afterwards can only have come from the record.
    peer->GetAxes().clear();
    ASSERT_TRUE(peer->ReadState(record.data(), record.size()));
    EXPECT_EQ(18u, peer->GetAxes().size());
    EXPECT_TRUE(peer->GetKey(Key("w")));
    EXPECT_TRUE(peer->GetKeyUp(Key("mouse 1")));
    EXPECT_EQ(0.25f, peer->GetJoystickPosition(4, 27));
    EXPECT_EQ(20.0f, peer->GetMousePosition().y);
    EXPECT_EQ(2.0f, peer->GetMouseScrollDelta().y);
    std::vector<uint8_t> again;
    peer->WriteState(again);
    // Comparing whole records also covers state that has no check of its own above.
    EXPECT_EQ(record, again);
    DestroySingleObject(peer);
}

TEST_F(InputManagerTest, ABadStateRecordIsRefusedAndChangesNothing)
{
    std::vector<uint8_t> record;
    manager->WriteState(record);
    // Every shortened record fails.
    for (size_t size = 0; size < record.size(); size += 7)
        EXPECT_FALSE(manager->ReadState(record.data(), size)) << size;

    ByteImage hugeAxisCount;
    // The record ends right after this count, so it must be refused before any axis is read.
    hugeAxisCount.I32(0x7FFFFFFF);
    EXPECT_FALSE(manager->ReadState(hugeAxisCount.Bytes().data(), hugeAxisCount.Bytes().size()));

    ByteImage tooManyRows;
    // No axes, then 13 joystick rows where 12 is the limit.
    tooManyRows.I32(0).I32(13);
    EXPECT_FALSE(manager->ReadState(tooManyRows.Bytes().data(), tooManyRows.Bytes().size()));

    ByteImage tooManyValues;
    // One row that claims 29 values where 28 is the limit.
    tooManyValues.I32(0).I32(1).I32(29);
    EXPECT_FALSE(manager->ReadState(tooManyValues.Bytes().data(), tooManyValues.Bytes().size()));

    ByteImage wrongBitCount;
    // 571 bits need (571 + 31) / 32 = 18 words, or 72 bytes, exactly as 570 bits do. The byte size
    // therefore fits, and only the bit count gives the record away.
    wrongBitCount.I32(0).I32(0).I32(571).I32(72);
    EXPECT_FALSE(manager->ReadState(wrongBitCount.Bytes().data(), wrongBitCount.Bytes().size()));

    // Several refused records announce 0 axes; had their parts been applied while reading, the
    // list would now be empty.
    EXPECT_EQ(18u, manager->GetAxes().size());
}

TEST_F(InputManagerTest, TheGetterReadsContextSlotOne)
{
    EXPECT_EQ(nullptr, GetInputManager());
    SetManagerPtrInContext(ManagerContext::kInputManager, manager);
    EXPECT_EQ(manager, GetInputManager());
    // The slot is global, so it is emptied again to keep this test's manager from being found by
    // later callers.
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
}
}
