#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Math/Vector2.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A fixed set of bits, kept as 32-bit words (bit n in word n / 32 at position n % 32).
class KeyBitSet
{
public:
    explicit KeyBitSet(int bitCount = kKeyCodeCount) : m_BitCount(bitCount), m_Words(size_t(bitCount + 31) / 32, 0u) {}

    bool Test(int bit) const            { return bit >= 0 && bit < m_BitCount && (m_Words[size_t(bit) / 32] >> (bit % 32) & 1u) != 0; }
    void Set(int bit, bool value);      // ignored outside the set
    void Clear()                        { std::fill(m_Words.begin(), m_Words.end(), 0u); }
    bool Any() const;
    int  GetBitCount() const            { return m_BitCount; }
    std::vector<uint32_t>& Words()      { return m_Words; }
    const std::vector<uint32_t>& Words() const { return m_Words; }
    void ClearBitsPastCount();          // zeroes the bits of the last word beyond the bit count

private:
    int m_BitCount;
    std::vector<uint32_t> m_Words;
};

// The player's input state and the game's virtual axes. The window layer and the device readers
// write the key bits, mouse and joystick values as input arrives; the player loop evaluates the
// axes once a frame (ProcessInput) and clears the per-frame state at the frame's end; scripts read
// it through the queries. The axes are its one stored setting. A global game manager in context
// slot 1; main thread only.
class InputManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    enum { kJoystickRowCount = 12, kJoystickAxisCount = 28 };   // row 0 is any joystick

    InputManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                  // the default axes, an empty composition string
    void CheckConsistency() override        { ResetInputAxes(); }

    static void InitializeClass();          // the key-name map
    static void CleanupClass();

    // Per frame.
    void ProcessInput();                            // with the time manager's delta time
    void ProcessInput(float deltaTime);             // row 0 of the joysticks, then every axis in order
    void ClearPerFrameState();                      // pressed and released bits, deltas, typed text
    void ResetInputAxes();                          // axis values, all key bits, joysticks, deltas

    // Keys; code 0 names no key (the button key of a joystick without key names) and codes
    // outside 1..569 are never set.
    void SetKeyState(int keyCode, bool down);       // marks pressed or released this frame on a change
    bool GetKey(int keyCode) const;                 // held, or pressed during this frame
    bool GetKeyDown(int keyCode) const              { return m_ThisFrameKeyDown.Test(keyCode); }
    bool GetKeyUp(int keyCode) const                { return m_ThisFrameKeyUp.Test(keyCode); }
    bool GetMouseButton(int button) const           { return GetKey(kMouseButton0KeyCode + button); }
    bool GetAnyKey() const                          { return m_CurrentKeyState.Any() || m_ThisFrameKeyDown.Any(); }
    bool GetAnyKeyThisFrame() const                 { return m_ThisFrameKeyDown.Any(); }
    // The lowest code pressed this frame among 0..329, else among 350..569; false when none.
    bool FindFirstKeyDown(int& keyCode) const;

    // Axes by name (every axis of that name): the value of largest magnitude (earliest on ties,
    // 0 for an unknown name), or any of their keys.
    float GetAxis(const TolvaStr& name) const;
    float GetAxisRaw(const TolvaStr& name) const;
    bool  GetButton(const TolvaStr& name) const;     // any key held or pressed this frame, any type
    bool  GetButtonDown(const TolvaStr& name) const; // any key pressed this frame, key axes only
    bool  GetButtonUp(const TolvaStr& name) const;   // any key released this frame, key axes only

    // Joystick values: row 0 any joystick, rows 1..11 joysticks 1..11; reads outside give 0,
    // writes outside are ignored.
    float GetJoystickPosition(int row, int axis) const;
    void  SetJoystickPosition(int row, int axis, float value);

    // Mouse.
    const Vector2f& GetMousePosition() const            { return m_MousePosition; }
    void  SetMousePosition(const Vector2f& position)    { m_MousePosition = position; }
    const Vector2f& GetMouseDelta() const               { return m_MouseDelta; }
    void  SetMouseDelta(const Vector2f& delta)          { m_MouseDelta = delta; }
    const Vector2f& GetMouseScrollDelta() const         { return m_MouseScrollDelta; }   // horizontal, vertical
    void  SetMouseScrollDelta(const Vector2f& delta)    { m_MouseScrollDelta = delta; }

    // Text and the input method.
    const TolvaStr& GetInputString() const              { return m_InputString; }
    void  AppendInputString(const TolvaStr& text)       { m_InputString += text; }
    void  SetInputString(const TolvaStr& text)          { m_InputString = text; }
    const TolvaStr& GetCompositionString() const        { return m_CompositionString; }
    void  SetCompositionString(const TolvaStr& text)    { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const     { return m_CompositionCursorPos; }
    void  SetCompositionCursorPos(const Vector2f& p)    { m_CompositionCursorPos = p; }
    int   GetIMECompositionMode() const                 { return m_IMECompositionMode; }
    void  SetIMECompositionMode(int mode)               { m_IMECompositionMode = mode; }
    bool  GetIMEIsSelected() const                      { return m_IMEIsSelected; }
    void  SetIMEIsSelected(bool selected)               { m_IMEIsSelected = selected; }
    bool  GetTextFieldInput() const                     { return m_TextFieldInput; }   // a text field has the keyboard
    void  SetTextFieldInput(bool input)                 { m_TextFieldInput = input; }
    bool  GetEatKeyPressOnTextFieldFocus() const        { return m_EatKeyPressOnTextFieldFocus; }
    void  SetEatKeyPressOnTextFieldFocus(bool eat)      { m_EatKeyPressOnTextFieldFocus = eat; }
    bool  GetSimulateMouseWithTouches() const           { return m_SimulateMouseWithTouches; }
    void  SetSimulateMouseWithTouches(bool simulate)    { m_SimulateMouseWithTouches = simulate; }

    // The quit request of Application.Quit (cleared by CancelQuit); the main loop polls it.
    bool  GetShouldQuit() const                         { return m_ShouldQuit; }
    void  SetShouldQuit(bool quit)                      { m_ShouldQuit = quit; }

    // The axes, in file order; the launcher may rebind their keys.
    std::vector<InputAxis>& GetAxes()                   { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const       { return m_Axes; }

    // Stored as version 2: "m_Axes". Data of version 1 gains the Submit, Submit and Cancel axes.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The run-time state as a cluster peer copies it (flat native little-endian record). Reading
    // refuses a record whose counts are out of bounds and then leaves the state as it was.
    void WriteState(std::vector<uint8_t>& record) const;
    bool ReadState(const uint8_t* data, size_t size);

protected:
    ~InputManager() override {}

private:
    template<class Query>
    float LargestAxisValue(const TolvaStr& name, Query value) const;
    template<class Query>
    bool AnyAxisKey(const TolvaStr& name, bool keyAxesOnly, Query test) const;
    void RefreshAxisHashes();

    std::vector<InputAxis> m_Axes;
    KeyBitSet m_CurrentKeyState;            // held now
    KeyBitSet m_ThisFrameKeyDown;           // pressed during this frame
    KeyBitSet m_ThisFrameKeyUp;             // released during this frame
    Vector2f m_MouseDelta;
    Vector2f m_MouseScrollDelta;
    Vector2f m_MousePosition;
    std::vector<std::vector<float>> m_JoystickPositions;
    TolvaStr m_InputString;
    TolvaStr m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    int m_IMECompositionMode;
    bool m_IMEIsSelected;
    int m_Reserved[2];                      // zero; carried in the state record
    bool m_ShouldQuit;
    bool m_SimulateMouseWithTouches;
};

InputManager* GetInputManager();            // the manager in context slot 1; null before it is loaded
