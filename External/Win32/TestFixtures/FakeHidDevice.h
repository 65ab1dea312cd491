#pragma once

#include "External/Win32/HidDeviceNodes.h"
#include "External/Win32/Win32Errors.h"

#include <deque>
#include <vector>

// A HID device for tests: a descriptor and name written by the test, an open error to give, and
// a scripted read sequence (reports, "nothing yet" and "device gone").
class FakeHidDevice : public HidDeviceNode
{
public:
    struct Step
    {
        ReadResult              result;
        std::vector<uint8_t>    report;
    };

    FakeHidDevice(std::vector<uint8_t> descriptor, const std::u16string& name)
        : m_Descriptor(std::move(descriptor)), m_Name(name) {}

    const std::vector<uint8_t>& GetReportDescriptor() const override { return m_Descriptor; }
    const std::u16string& GetProductName() const override { return m_Name; }
    DWORD Open() override
    {
        if (openError == ERROR_SUCCESS)
            ++opens;
        return openError;
    }
    void Close() override { --opens; }
    ReadResult ReadReport(std::vector<uint8_t>& report) override
    {
        if (steps.empty())
            return gone ? kReadGone : kReadNothing;
        Step step = steps.front();
        steps.pop_front();
        if (step.result == kReadGone)
            gone = true;
        report = step.report;
        return step.result;
    }

    void QueueReport(const std::vector<uint8_t>& report) { steps.push_back({ kReadReport, report }); }
    void QueueNothing() { steps.push_back({ kReadNothing, {} }); }
    void QueueGone() { steps.push_back({ kReadGone, {} }); }

    DWORD               openError = ERROR_SUCCESS;
    int                 opens = 0;
    bool                gone = false;
    std::deque<Step>    steps;

private:
    std::vector<uint8_t>    m_Descriptor;
    std::u16string          m_Name;
};

// The report descriptor of a game pad: 12 buttons, X, Y, Z and Rz (0..255) and a hat (0..7
// with a null state); 7 data bytes after the report ID byte.
inline std::vector<uint8_t> GamePadDescriptor()
{
    return {
        0x05, 0x01, 0x09, 0x05, 0xA1, 0x01,                         // game pad application
        0x05, 0x09, 0x19, 0x01, 0x29, 0x0C, 0x15, 0x00, 0x25, 0x01, // buttons 1..12
        0x75, 0x01, 0x95, 0x0C, 0x81, 0x02,
        0x75, 0x04, 0x95, 0x01, 0x81, 0x03,                         // padding
        0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x32, 0x09, 0x35, // X, Y, Z, Rz
        0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02,
        0x09, 0x39, 0x15, 0x00, 0x25, 0x07, 0x75, 0x04, 0x95, 0x01, 0x81, 0x42,   // hat
        0x75, 0x04, 0x95, 0x01, 0x81, 0x03,                         // padding
        0xC0,
    };
}
