#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/StateRecord.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/HashFunctions.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
// The largest axis list a peer's state record may carry.
const uint32_t kMaxRecordAxes = 4096;
// The largest string a peer's axis may carry.
const uint32_t kMaxRecordStringLength = 4096;

void AddInputManagerRegistration(void*)
{
    AddCoreClassRegistration(&InputManager::RegisterClassCallbacks);
}

InitCleanupRegistration gInputManagerRegistration(AddInputManagerRegistration, nullptr);

InputAxis KeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive, const char* altNegative)
{
    InputAxis axis{TolvaStr(name)};
    axis.MakeKeyAxis(KeyNameToKeyCode(TolvaStr(positive)), KeyNameToKeyCode(TolvaStr(negative)), KeyNameToKeyCode(TolvaStr(altPositive)),
                     KeyNameToKeyCode(TolvaStr(altNegative)));
    return axis;
}

InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
{
    InputAxis axis{TolvaStr(name)};
    axis.MakeButtonAxis(KeyNameToKeyCode(TolvaStr(positive)), KeyNameToKeyCode(TolvaStr(altPositive)));
    return axis;
}

InputAxis MouseAxis(const char* name, int number)
{
    InputAxis axis{TolvaStr(name)};
    axis.MakeMouseAxis(number);
    return axis;
}

InputAxis JoystickAxis(const char* name, int number, bool invert)
{
    InputAxis axis{TolvaStr(name)};
    axis.MakeJoystickAxis(number);
    axis.invert = invert;
    return axis;
}

// The three axes that data of version 1 and older did not have.
void AppendSubmitAndCancel(std::vector<InputAxis>& axes)
{
    axes.push_back(ButtonAxis("Submit", "return", "joystick button 0"));
    axes.push_back(ButtonAxis("Submit", "enter", "space"));
    axes.push_back(ButtonAxis("Cancel", "escape", "joystick button 1"));
}

void AppendDefaultAxes(std::vector<InputAxis>& axes)
{
    axes.push_back(KeyAxis("Horizontal", "right", "left", "d", "a"));
    axes.push_back(KeyAxis("Vertical", "up", "down", "w", "s"));
    axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    axes.push_back(ButtonAxis("Fire3", "left shift", "mouse 2"));
    axes.push_back(ButtonAxis("Jump", "space", ""));
    axes.push_back(MouseAxis("Mouse X", InputAxis::kMouseX));
    axes.push_back(MouseAxis("Mouse Y", InputAxis::kMouseY));
    axes.push_back(MouseAxis("Mouse ScrollWheel", InputAxis::kVerticalWheel));
    axes.push_back(JoystickAxis("Horizontal", 0, false));
    axes.push_back(JoystickAxis("Vertical", 1, true));
    axes.push_back(ButtonAxis("Fire1", "joystick button 0", ""));
    axes.push_back(ButtonAxis("Fire2", "joystick button 1", ""));
    axes.push_back(ButtonAxis("Fire3", "joystick button 2", ""));
    axes.push_back(ButtonAxis("Jump", "joystick button 3", ""));
    AppendSubmitAndCancel(axes);
}

void WriteString(StateRecordWriter& writer, const TolvaStr& text)
{
    writer.Write(static_cast<uint32_t>(text.size()));
    writer.WriteBytes(text.data(), text.size());
    writer.PadTo4();
}

bool ReadString(StateRecordReader& reader, TolvaStr& text)
{
    uint32_t length = 0;
    if (!reader.Read(length) || length > kMaxRecordStringLength)
        return reader.Fail();
    text.assign(length, '\0');
    return reader.ReadBytes(&text[0], length) && reader.SkipTo4();
}

void WriteAxis(StateRecordWriter& writer, const InputAxis& axis)
{
    WriteString(writer, axis.GetName());
    WriteString(writer, axis.descriptiveName);
    WriteString(writer, axis.descriptiveNegativeName);
    WriteString(writer, KeyCodeToKeyName(axis.negativeButton));
    WriteString(writer, KeyCodeToKeyName(axis.positiveButton));
    WriteString(writer, KeyCodeToKeyName(axis.altNegativeButton));
    WriteString(writer, KeyCodeToKeyName(axis.altPositiveButton));
    writer.Write(axis.gravity);
    writer.Write(axis.dead);
    writer.Write(axis.sensitivity);
    writer.Write(static_cast<uint8_t>(axis.snap));
    writer.Write(static_cast<uint8_t>(axis.invert));
    writer.PadTo4();
    writer.Write(static_cast<int32_t>(axis.GetType()));
    writer.Write(static_cast<int32_t>(axis.axis));
    writer.Write(static_cast<int32_t>(axis.joyNum));
}

bool ReadKey(StateRecordReader& reader, int& keyCode)
{
    TolvaStr name;
    if (!ReadString(reader, name))
        return false;
    keyCode = KeyNameToKeyCode(name);
    return true;
}

bool ReadAxis(StateRecordReader& reader, InputAxis& axis)
{
    TolvaStr name;
    uint8_t snap = 0, invert = 0;
    int32_t type = 0, number = 0, joystick = 0;
    if (!ReadString(reader, name) || !ReadString(reader, axis.descriptiveName) || !ReadString(reader, axis.descriptiveNegativeName) ||
        !ReadKey(reader, axis.negativeButton) || !ReadKey(reader, axis.positiveButton) || !ReadKey(reader, axis.altNegativeButton) ||
        !ReadKey(reader, axis.altPositiveButton) || !reader.Read(axis.gravity) || !reader.Read(axis.dead) ||
        !reader.Read(axis.sensitivity) || !reader.Read(snap) || !reader.Read(invert) || !reader.SkipTo4() || !reader.Read(type) ||
        !reader.Read(number) || !reader.Read(joystick))
        return false;
    axis.SetName(name);
    axis.snap = snap != 0;
    axis.invert = invert != 0;
    axis.SetType(type);
    axis.axis = number;
    axis.joyNum = joystick;
    return true;
}

void WriteBits(StateRecordWriter& writer, const KeyBitSet& bits)
{
    writer.Write(static_cast<uint32_t>(bits.GetBitCount()));
    writer.Write(static_cast<uint32_t>(bits.Words().size() * 4));
    writer.WriteBytes(bits.Words().data(), bits.Words().size() * 4);
    writer.PadTo4();
}

// A peer's bit set must have this process's size: anything else is refused.
bool ReadBits(StateRecordReader& reader, KeyBitSet& bits)
{
    uint32_t bitCount = 0, byteCount = 0;
    if (!reader.Read(bitCount) || !reader.Read(byteCount) || bitCount != uint32_t(bits.GetBitCount()) ||
        byteCount != bits.Words().size() * 4)
        return reader.Fail();
    if (!reader.ReadBytes(bits.Words().data(), byteCount) || !reader.SkipTo4())
        return false;
    bits.ClearBitsPastCount();
    return true;
}
}

void KeyBitSet::Set(int bit, bool value)
{
    if (bit < 0 || bit >= m_BitCount)
        return;
    const uint32_t mask = 1u << (bit % 32);
    if (value)
        m_Words[size_t(bit) / 32] |= mask;
    else
        m_Words[size_t(bit) / 32] &= ~mask;
}

bool KeyBitSet::Any() const
{
    for (uint32_t word : m_Words)
    {
        if (word != 0)
            return true;
    }
    return false;
}

void KeyBitSet::ClearBitsPastCount()
{
    if (m_BitCount % 32 != 0 && !m_Words.empty())
        m_Words.back() &= (1u << (m_BitCount % 32)) - 1u;
}

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_MouseDelta(0.0f, 0.0f)
    , m_MouseScrollDelta(0.0f, 0.0f)
    , m_MousePosition(0.0f, 0.0f)
    , m_JoystickPositions(kJoystickRowCount, std::vector<float>(kJoystickAxisCount, 0.0f))
    , m_CompositionCursorPos(0.0f, 0.0f)
    , m_TextFieldInput(false)
    , m_EatKeyPressOnTextFieldFocus(true)
    , m_IMECompositionMode(0)
    , m_IMEIsSelected(false)
    , m_Reserved{0, 0}
    , m_ShouldQuit(false)
    , m_SimulateMouseWithTouches(true)
{
    AppendDefaultAxes(m_Axes);
}

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    AppendDefaultAxes(m_Axes);
}

void InputManager::InitializeClass()
{
    BuildKeyNameMap();
}

void InputManager::CleanupClass()
{
    FreeKeyNameMap();
}

void InputManager::ProcessInput()
{
    const TimeManager* time = GetTimeManager();
    ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void InputManager::ProcessInput(float deltaTime)
{
    if (!m_JoystickPositions.empty())
    {
        std::vector<float>& any = m_JoystickPositions[0];
        std::fill(any.begin(), any.end(), 0.0f);
        for (size_t row = 1; row < m_JoystickPositions.size(); ++row)
        {
            const std::vector<float>& joystick = m_JoystickPositions[row];
            const size_t columns = std::min(joystick.size(), any.size());
            for (size_t column = 0; column < columns; ++column)
            {
                if (std::fabs(joystick[column]) > std::fabs(any[column]))
                    any[column] = joystick[column];
            }
        }
    }
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::ClearPerFrameState()
{
    m_ThisFrameKeyDown.Clear();
    m_ThisFrameKeyUp.Clear();
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValue();
    m_CurrentKeyState.Clear();
    m_ThisFrameKeyDown.Clear();
    m_ThisFrameKeyUp.Clear();
    for (std::vector<float>& row : m_JoystickPositions)
        std::fill(row.begin(), row.end(), 0.0f);
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_MouseScrollDelta = Vector2f(0.0f, 0.0f);
}

void InputManager::SetKeyState(int keyCode, bool down)
{
    if (keyCode == kNoKeyCode)
        return;
    const bool held = m_CurrentKeyState.Test(keyCode);
    if (down && !held)
        m_ThisFrameKeyDown.Set(keyCode, true);
    else if (!down && held)
        m_ThisFrameKeyUp.Set(keyCode, true);
    m_CurrentKeyState.Set(keyCode, down);
}

bool InputManager::GetKey(int keyCode) const
{
    return m_CurrentKeyState.Test(keyCode) || m_ThisFrameKeyDown.Test(keyCode);
}

bool InputManager::FindFirstKeyDown(int& keyCode) const
{
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        if (code == kAnyJoystickButton0KeyCode)
            code = kJoystick1Button0KeyCode;
        if (m_ThisFrameKeyDown.Test(code))
        {
            keyCode = code;
            return true;
        }
    }
    return false;
}

template<class Query>
float InputManager::LargestAxisValue(const TolvaStr& name, Query value) const
{
    const uint32_t hash = HashStringFNV1a(name.c_str());
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.HasName(name, hash) && std::fabs(value(axis)) > std::fabs(result))
            result = value(axis);
    }
    return result;
}

template<class Query>
bool InputManager::AnyAxisKey(const TolvaStr& name, bool keyAxesOnly, Query test) const
{
    const uint32_t hash = HashStringFNV1a(name.c_str());
    for (const InputAxis& axis : m_Axes)
    {
        if (!axis.HasName(name, hash) || (keyAxesOnly && axis.GetType() != InputAxis::kKeyOrButton))
            continue;
        if (test(axis.positiveButton) || test(axis.negativeButton) || test(axis.altPositiveButton) || test(axis.altNegativeButton))
            return true;
    }
    return false;
}

float InputManager::GetAxis(const TolvaStr& name) const
{
    return LargestAxisValue(name, [](const InputAxis& axis) { return axis.GetValue(); });
}

float InputManager::GetAxisRaw(const TolvaStr& name) const
{
    return LargestAxisValue(name, [](const InputAxis& axis) { return axis.GetValueRaw(); });
}

bool InputManager::GetButton(const TolvaStr& name) const
{
    return AnyAxisKey(name, false, [this](int key) { return GetKey(key); });
}

bool InputManager::GetButtonDown(const TolvaStr& name) const
{
    return AnyAxisKey(name, true, [this](int key) { return GetKeyDown(key); });
}

bool InputManager::GetButtonUp(const TolvaStr& name) const
{
    return AnyAxisKey(name, true, [this](int key) { return GetKeyUp(key); });
}

float InputManager::GetJoystickPosition(int row, int axis) const
{
    if (row < 0 || size_t(row) >= m_JoystickPositions.size() || axis < 0 || size_t(axis) >= m_JoystickPositions[size_t(row)].size())
        return 0.0f;
    return m_JoystickPositions[size_t(row)][size_t(axis)];
}

void InputManager::SetJoystickPosition(int row, int axis, float value)
{
    if (row < 0 || size_t(row) >= m_JoystickPositions.size() || axis < 0 || size_t(axis) >= m_JoystickPositions[size_t(row)].size())
        return;
    m_JoystickPositions[size_t(row)][size_t(axis)] = value;
}

void InputManager::RefreshAxisHashes()
{
    for (InputAxis& axis : m_Axes)
        axis.RefreshNameHash();
}

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", kInputSettingsFieldFlag);
    if (transfer.IsReadingBackwardsCompatible() && transfer.IsVersionSmallerOrEqual(1))
        AppendSubmitAndCancel(m_Axes);
}

void InputManager::WriteState(std::vector<uint8_t>& record) const
{
    StateRecordWriter writer(record);
    writer.Write(static_cast<uint32_t>(m_Axes.size()));
    for (const InputAxis& axis : m_Axes)
        WriteAxis(writer, axis);
    writer.Write(static_cast<uint32_t>(m_JoystickPositions.size()));
    for (const std::vector<float>& row : m_JoystickPositions)
    {
        writer.Write(static_cast<uint32_t>(row.size()));
        writer.WriteBytes(row.data(), row.size() * sizeof(float));
    }
    WriteBits(writer, m_CurrentKeyState);
    WriteBits(writer, m_ThisFrameKeyDown);
    WriteBits(writer, m_ThisFrameKeyUp);
    writer.Write(m_MouseDelta.x);
    writer.Write(m_MouseDelta.y);
    writer.Write(m_MouseScrollDelta.x);
    writer.Write(m_MouseScrollDelta.y);
    writer.Write(m_MousePosition.x);
    writer.Write(m_MousePosition.y);
    writer.Write(static_cast<int32_t>(m_Reserved[0]));
    writer.Write(static_cast<int32_t>(m_Reserved[1]));
}

bool InputManager::ReadState(const uint8_t* data, size_t size)
{
    StateRecordReader reader(data, size);
    uint32_t axisCount = 0;
    if (!reader.Read(axisCount) || axisCount > kMaxRecordAxes)
        return false;
    std::vector<InputAxis> axes(axisCount);
    for (InputAxis& axis : axes)
    {
        if (!ReadAxis(reader, axis))
            return false;
    }
    uint32_t rowCount = 0;
    if (!reader.Read(rowCount) || rowCount > kJoystickRowCount)
        return false;
    std::vector<std::vector<float>> rows(rowCount);
    for (std::vector<float>& row : rows)
    {
        uint32_t valueCount = 0;
        if (!reader.Read(valueCount) || valueCount > kJoystickAxisCount)
            return false;
        row.resize(valueCount);
        if (!reader.ReadBytes(row.data(), valueCount * sizeof(float)))
            return false;
    }
    KeyBitSet held, down, up;
    Vector2f delta, scroll, position;
    int32_t reserved[2];
    if (!ReadBits(reader, held) || !ReadBits(reader, down) || !ReadBits(reader, up) || !reader.Read(delta.x) || !reader.Read(delta.y) ||
        !reader.Read(scroll.x) || !reader.Read(scroll.y) || !reader.Read(position.x) || !reader.Read(position.y) ||
        !reader.Read(reserved[0]) || !reader.Read(reserved[1]))
        return false;

    // The axes' current values are not in the record: the new axes start at rest.
    m_Axes.swap(axes);
    m_JoystickPositions.swap(rows);
    m_CurrentKeyState = held;
    m_ThisFrameKeyDown = down;
    m_ThisFrameKeyUp = up;
    m_MouseDelta = delta;
    m_MouseScrollDelta = scroll;
    m_MousePosition = position;
    m_Reserved[0] = reserved[0];
    m_Reserved[1] = reserved[1];
    return true;
}

// The byte-swapping writer does nothing; the reference remapper visits no field, but refreshes
// the axes' name hashes.
TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(InputManager)
void InputManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void InputManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void InputManager::VirtualRedirectTransfer(RemapPPtrTransfer&) { RefreshAxisHashes(); }

InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetManagerFromContext(ManagerContext::kInputManager));
}
