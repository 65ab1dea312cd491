#pragma once

#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class InputManager;

// One named virtual axis of the input manager ("Horizontal", "Mouse X", "Fire1"): a value that
// follows keys (smoothed toward the target by the sensitivity, back toward 0 by the gravity),
// mouse movement or a joystick axis (with a dead zone), optionally snapped and inverted. Several
// axes may share a name. Main thread only.
class InputAxis
{
public:
    enum Type { kKeyOrButton = 0, kMouseMovement = 1, kJoystickAxis = 2 };
    enum MouseAxis { kMouseX = 0, kMouseY = 1, kVerticalWheel = 2, kHorizontalWheel = 3 };

    InputAxis();                                    // no name, every default
    explicit InputAxis(const TolvaStr& name);       // the name and its hash, every default

    // Presets of the default axes; fields they do not name keep their values.
    void MakeKeyAxis(int positive, int negative, int altPositive, int altNegative); // gravity 3, sensitivity 3, snap
    void MakeButtonAxis(int positive, int altPositive);                            // gravity and sensitivity 1000
    void MakeMouseAxis(int axisNumber);                                            // dead 0, sensitivity 0.1
    void MakeJoystickAxis(int axisNumber);                                         // sensitivity 1, dead 0.19

    // Once per frame: moves the value by deltaTime seconds from the input manager's key bits,
    // mouse deltas or joystick table.
    virtual void Update(const InputManager& input, float deltaTime);
    virtual ~InputAxis() {}

    float    GetValue() const                   { return m_Value; }
    float    GetValueRaw() const                { return m_Type == kKeyOrButton ? m_RawValue : m_Value; } // key direction for keys
    void     ResetValue()                       { m_Value = 0.0f; m_RawValue = 0.0f; }
    // The launcher's label of one side: the descriptive name, else the axis name, with " (+)" or
    // " (-)" where the axis has a negative key.
    TolvaStr GetDescriptiveName(bool negativeSide) const;

    const TolvaStr& GetName() const             { return m_Name; }
    void     SetName(const TolvaStr& name);
    uint32_t GetNameHash() const                { return m_NameHash; }
    void     RefreshNameHash();                 // after the name was changed in place
    bool     HasName(const TolvaStr& name, uint32_t hash) const { return m_NameHash == hash && m_Name == name; }

    // Stored as version 3; the four keys as key names.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString()          { return "InputAxis"; }
    static bool MightContainPPtr()              { return false; }

    TolvaStr descriptiveName;           // label of the positive direction
    TolvaStr descriptiveNegativeName;   // label of the negative direction
    int positiveButton;                 // key codes; 0 for none
    int negativeButton;
    int altPositiveButton;
    int altNegativeButton;
    int joyNum;                         // 0 any joystick, n joystick n
    int axis;                           // mouse axis (MouseAxis) or joystick axis 0..27
    float gravity;                      // units a second toward 0 while no key is held
    float dead;                         // dead zone of joystick axes
    float sensitivity;                  // units a second toward the target (keys), else a factor
    bool snap;                          // a press toward the other side first jumps to 0
    bool invert;                        // the outputs are negated

    int  GetType() const                { return m_Type; }
    void SetType(int type)              { m_Type = type; }

private:
    template<class TransferFunction>
    void TransferKey(TransferFunction& transfer, int& keyCode, const char* name);
    void UpdateKeys(const InputManager& input, double deltaTime);

    TolvaStr m_Name;
    uint32_t m_NameHash;
    int m_Type;
    float m_Value;
    float m_RawValue;
};

// Declared on the fields that the settings editor shows as plain settings.
const TransferMetaFlags kInputSettingsFieldFlag = TransferMetaFlags(0x800);

template<class TransferFunction>
void InputAxis::TransferKey(TransferFunction& transfer, int& keyCode, const char* name)
{
    TolvaStr keyName;
    if (!transfer.IsReading())
        keyName = KeyCodeToKeyName(keyCode);
    transfer.Transfer(keyName, name, kInputSettingsFieldFlag);
    if (transfer.IsReading() && (!transfer.IsReadingBackwardsCompatible() || transfer.DidReadLastProperty()))
        keyCode = KeyNameToKeyCode(keyName);
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(transfer, negativeButton, "negativeButton");
    TransferKey(transfer, positiveButton, "positiveButton");
    TransferKey(transfer, altNegativeButton, "altNegativeButton");
    TransferKey(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kInputSettingsFieldFlag);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type", kInputSettingsFieldFlag);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
    RefreshNameHash();
}
