#include "Runtime/Input/InputAxis.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/HashFunctions.h"

InputAxis::InputAxis() : InputAxis(TolvaStr())
{
}

InputAxis::InputAxis(const TolvaStr& name)
    : positiveButton(0)
    , negativeButton(0)
    , altPositiveButton(0)
    , altNegativeButton(0)
    , joyNum(0)
    , axis(0)
    , gravity(0.0f)
    , dead(0.001f)
    , sensitivity(0.1f)
    , snap(false)
    , invert(false)
    , m_Name(name)
    , m_NameHash(HashStringFNV1a(name.c_str()))
    , m_Type(kKeyOrButton)
    , m_Value(0.0f)
    , m_RawValue(0.0f)
{
}

void InputAxis::SetName(const TolvaStr& name)
{
    m_Name = name;
    RefreshNameHash();
}

void InputAxis::RefreshNameHash()
{
    m_NameHash = HashStringFNV1a(m_Name.c_str());
}

void InputAxis::MakeKeyAxis(int positive, int negative, int altPositive, int altNegative)
{
    m_Type = kKeyOrButton;
    positiveButton = positive;
    negativeButton = negative;
    altPositiveButton = altPositive;
    altNegativeButton = altNegative;
    gravity = 3.0f;
    sensitivity = 3.0f;
    snap = true;
}

void InputAxis::MakeButtonAxis(int positive, int altPositive)
{
    m_Type = kKeyOrButton;
    positiveButton = positive;
    altPositiveButton = altPositive;
    negativeButton = 0;
    altNegativeButton = 0;
    gravity = 1000.0f;
    sensitivity = 1000.0f;
    snap = false;
}

void InputAxis::MakeMouseAxis(int axisNumber)
{
    m_Type = kMouseMovement;
    axis = axisNumber;
    dead = 0.0f;
    sensitivity = 0.1f;
}

void InputAxis::MakeJoystickAxis(int axisNumber)
{
    m_Type = kJoystickAxis;
    axis = axisNumber;
    sensitivity = 1.0f;
    dead = 0.19f;
    gravity = 0.0f;
    snap = false;
    invert = false;
}

void InputAxis::UpdateKeys(const InputManager& input, double deltaTime)
{
    const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
    const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
    m_RawValue = 0.0f;
    if (positive && negative)
        return;
    if (positive || negative)
    {
        const double direction = positive ? 1.0 : -1.0;
        // The value moves toward the pressed side; with snap a value on the other side first
        // jumps to 0, otherwise gravity helps it back across 0.
        if (snap && m_Value * direction < 0.0f)
        {
            m_Value = 0.0f;
            return;
        }
        m_Value = static_cast<float>(m_Value + direction * sensitivity * deltaTime);
        if (m_Value * direction < 0.0f)
            m_Value = static_cast<float>(m_Value + direction * gravity * deltaTime);
        if (m_Value * direction > 1.0f)
            m_Value = static_cast<float>(direction);
        m_RawValue = static_cast<float>(direction);
        return;
    }
    if (gravity == 0.0f)
        return;
    const double step = gravity * deltaTime;
    if (m_Value > 0.0f)
        m_Value = static_cast<float>(m_Value - step < 0.0 ? 0.0 : m_Value - step);
    else if (m_Value < 0.0f)
        m_Value = static_cast<float>(m_Value + step > 0.0 ? 0.0 : m_Value + step);
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    if (invert)
        m_Value = -m_Value;
    switch (m_Type)
    {
        case kKeyOrButton:
            UpdateKeys(input, deltaTime);
            break;
        case kMouseMovement:
        {
            float raw;
            if (axis == kMouseX)
                raw = input.GetMouseDelta().x;
            else if (axis == kMouseY)
                raw = input.GetMouseDelta().y;
            else if (axis == kHorizontalWheel)
                raw = input.GetMouseScrollDelta().x;
            else
                raw = input.GetMouseScrollDelta().y;
            m_RawValue = raw;
            m_Value = raw * sensitivity;
            break;
        }
        case kJoystickAxis:
        {
            m_RawValue = input.GetJoystickPosition(joyNum, axis);
            const float v = m_RawValue * sensitivity;
            if (v > 1.0f)
                m_Value = 1.0f;
            else if (v < -1.0f)
                m_Value = -1.0f;
            else if (v > -dead && v < dead)
                m_Value = 0.0f;
            else if (v > 0.0f)
                m_Value = (v - dead) / (1.0f - dead);
            else
                m_Value = -(-v - dead) / (1.0f - dead);
            break;
        }
        default:
            break;
    }
    if (invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}

TolvaStr InputAxis::GetDescriptiveName(bool negativeSide) const
{
    if (negativeSide)
    {
        if (!descriptiveNegativeName.empty())
            return descriptiveNegativeName;
        return (descriptiveName.empty() ? m_Name : descriptiveName) + " (-)";
    }
    if (descriptiveName.empty())
        return negativeButton != 0 ? m_Name + " (+)" : m_Name;
    return negativeButton != 0 && descriptiveNegativeName.empty() ? descriptiveName + " (+)" : descriptiveName;
}
