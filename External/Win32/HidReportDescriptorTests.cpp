/*
 * Feeds descriptor bytes to HidReportDescriptor::Parse, compares the capabilities with the
 * expected numbers, and then runs hand-written input reports through GetData. Data indices tie the
 * two halves together: the numbers checked in the capabilities are the ones expected in the data
 * lists. The fixture's Data helper makes the GetData call where the size of the list is not itself
 * under test, and its log capture lets the failure test read the messages.
 */
#include "External/Win32/HidReportDescriptor.h"

#include "External/Win32/TestFixtures/FakeHidDevice.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class HidReportDescriptorTest : public LogCapture
{
protected:
    std::vector<HIDP_DATA> Data(const HidReportDescriptor& descriptor, const std::vector<uint8_t>& report, NTSTATUS& status)
    {
        // One slot per data index is room for all the items the reports below give, so a failure
        // here comes from the report and not from a short list.
        std::vector<HIDP_DATA> list(descriptor.GetCaps().NumberInputDataIndices);
        ULONG length = static_cast<ULONG>(list.size());
        status = descriptor.GetData(list.data(), &length, report.data(), static_cast<ULONG>(report.size()));
        // On failure length may hold a needed count instead of the items written, so the list is
        // emptied and the caller looks at status.
        list.resize(status == HIDP_STATUS_SUCCESS ? length : 0);
        return list;
    }
};

TEST_F(HidReportDescriptorTest, AGamePadHasItsCollectionButtonsAndValues)
{
    const std::vector<uint8_t> bytes = GamePadDescriptor();
    HidReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(bytes.data(), bytes.size()));
    const HIDP_CAPS& caps = descriptor.GetCaps();
    EXPECT_EQ(caps.UsagePage, 1);
    EXPECT_EQ(caps.Usage, 5);
    // One ID byte, 12 button bits with 4 of padding, four 8-bit axes and a 4-bit hat with 4 of
    // padding: 1 + 2 + 4 + 1 = 8 bytes.
    EXPECT_EQ(caps.InputReportByteLength, 8);
    EXPECT_EQ(caps.NumberInputButtonCaps, 1);
    EXPECT_EQ(caps.NumberInputValueCaps, 5);
    EXPECT_EQ(caps.NumberInputDataIndices, 17);
    EXPECT_FALSE(descriptor.UsesReportIds());

    const HIDP_BUTTON_CAPS& buttons = descriptor.GetButtonCaps()[0];
    EXPECT_EQ(buttons.UsagePage, 9);
    EXPECT_TRUE(buttons.IsRange);
    EXPECT_EQ(buttons.Range.UsageMin, 1);
    EXPECT_EQ(buttons.Range.UsageMax, 12);
    EXPECT_EQ(buttons.Range.DataIndexMin, 0);
    EXPECT_EQ(buttons.Range.DataIndexMax, 11);

    struct Expected { USAGE usage; USHORT dataIndex; LONG maximum; BOOLEAN hasNull; };
    // The values go on at index 12, right after the buttons' 0 to 11. The last one has a null
    // state: its 4 bits can hold numbers above the maximum of 7, which stand for no position.
    const Expected expected[] = { { 0x30, 12, 255, 0 }, { 0x31, 13, 255, 0 }, { 0x32, 14, 255, 0 }, { 0x35, 15, 255, 0 }, { 0x39, 16, 7, 1 } };
    for (size_t i = 0; i < 5; ++i)
    {
        const HIDP_VALUE_CAPS& value = descriptor.GetValueCaps()[i];
        EXPECT_EQ(value.UsagePage, 1) << i;
        EXPECT_FALSE(value.IsRange) << i;
        EXPECT_EQ(value.NotRange.Usage, expected[i].usage) << i;
        EXPECT_EQ(value.NotRange.DataIndex, expected[i].dataIndex) << i;
        EXPECT_EQ(value.LogicalMin, 0) << i;
        EXPECT_EQ(value.LogicalMax, expected[i].maximum) << i;
        EXPECT_EQ(value.HasNull, expected[i].hasNull) << i;
        EXPECT_EQ(value.LinkUsage, 5) << i;
    }
}

TEST_F(HidReportDescriptorTest, AReportGivesTheButtonsThatAreOnAndEveryValue)
{
    const std::vector<uint8_t> bytes = GamePadDescriptor();
    HidReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(bytes.data(), bytes.size()));
    // Buttons 1 and 12 on, X 0x80, Y 0, Z 0xFF, Rz 0x10, hat 2; the padding nibbles are set to
    // show they are not read.
    NTSTATUS status = 0;
    // The first button is the lowest bit: 0x01 sets bit 0, index 0, and the low nibble of 0xF8
    // sets bit 11, index 11.
    const std::vector<HIDP_DATA> items = Data(descriptor, { 0x00, 0x01, 0xF8, 0x80, 0x00, 0xFF, 0x10, 0xF2 }, status);
    ASSERT_EQ(status, HIDP_STATUS_SUCCESS);
    // Buttons that are off are left out, while a value is listed even when it is 0, as index 13
    // is.
    const std::pair<USHORT, ULONG> expected[] = { { 0, 1 }, { 11, 1 }, { 12, 0x80 }, { 13, 0 }, { 14, 0xFF }, { 15, 0x10 }, { 16, 2 } };
    ASSERT_EQ(items.size(), 7u);
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ(items[i].DataIndex, expected[i].first) << i;
        EXPECT_EQ(items[i].RawValue, expected[i].second) << i;
    }
}

TEST_F(HidReportDescriptorTest, ReportIdsSelectTheItemsOfTheirReport)
{
    const std::vector<uint8_t> bytes = {
        0x05, 0x01, 0x09, 0x04, 0xA1, 0x01,
        0x85, 0x01, 0x05, 0x09, 0x19, 0x01, 0x29, 0x08, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02,
        0x85, 0x02, 0x05, 0x01, 0x09, 0x30, 0x16, 0x00, 0x80, 0x26, 0xFF, 0x7F, 0x75, 0x10, 0x95, 0x01, 0x81, 0x02,
        0xC0,
    };
    HidReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(bytes.data(), bytes.size()));
    EXPECT_TRUE(descriptor.UsesReportIds());
    EXPECT_EQ(descriptor.GetCaps().Usage, 4);
    EXPECT_EQ(descriptor.GetCaps().InputReportByteLength, 3);   // the 16-bit report and its ID
    EXPECT_EQ(descriptor.GetValueCaps()[0].LogicalMin, -32768);
    EXPECT_EQ(descriptor.GetValueCaps()[0].LogicalMax, 32767);
    EXPECT_EQ(descriptor.GetValueCaps()[0].ReportID, 2);

    NTSTATUS status = 0;
    // 0x05 has bits 0 and 2 set, hence indices 0 and 2. The last byte only fills the buffer to the
    // 3 bytes of the longest report.
    std::vector<HIDP_DATA> items = Data(descriptor, { 0x01, 0x05, 0x00 }, status);
    ASSERT_EQ(status, HIDP_STATUS_SUCCESS);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].DataIndex, 0);
    EXPECT_EQ(items[1].DataIndex, 2);

    // Indices run on through the whole descriptor, so the value of report 2 comes after the eight
    // buttons of report 1. Its bytes are low first: 0x00, 0x80 is 0x8000.
    items = Data(descriptor, { 0x02, 0x00, 0x80 }, status);
    ASSERT_EQ(status, HIDP_STATUS_SUCCESS);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].DataIndex, 8);
    EXPECT_EQ(items[0].RawValue, 0x8000u);      // raw bits, not sign-extended

    // The length is right, so it is the unknown ID 3 alone that is refused.
    Data(descriptor, { 0x03, 0x00, 0x00 }, status);
    EXPECT_EQ(status, HIDP_STATUS_REPORT_DOES_NOT_EXIST);
}

TEST_F(HidReportDescriptorTest, AnArrayReportsTheUsagesItsFieldsSelect)
{
    const std::vector<uint8_t> bytes = {
        0x05, 0x01, 0x09, 0x05, 0xA1, 0x01,
        0x05, 0x09, 0x19, 0x01, 0x29, 0x08, 0x15, 0x01, 0x25, 0x08, 0x75, 0x08, 0x95, 0x02, 0x81, 0x00,
        0xC0,
    };
    HidReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(descriptor.GetCaps().NumberInputDataIndices, 8);
    NTSTATUS status = 0;
    // Usages are selected counting from 1, so the field with 3 gives index 2.
    const std::vector<HIDP_DATA> items = Data(descriptor, { 0x00, 0x03, 0x00 }, status);
    ASSERT_EQ(status, HIDP_STATUS_SUCCESS);
    ASSERT_EQ(items.size(), 1u);                // 0 selects nothing
    EXPECT_EQ(items[0].DataIndex, 2);
    EXPECT_EQ(items[0].On, 1);
}

TEST_F(HidReportDescriptorTest, ReportsOfTheWrongLengthOrTooManyItemsAreRefused)
{
    const std::vector<uint8_t> bytes = GamePadDescriptor();
    HidReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(bytes.data(), bytes.size()));
    const std::vector<uint8_t> shortReport = { 0x00, 0x01, 0x00 };
    std::vector<HIDP_DATA> list(17);
    ULONG length = 17;
    EXPECT_EQ(descriptor.GetData(list.data(), &length, shortReport.data(), 3), HIDP_STATUS_INVALID_REPORT_LENGTH);

    // 0x03 turns on two buttons, which with the five values makes 7 items for a list said to hold
    // 3.
    const std::vector<uint8_t> report = { 0x00, 0x03, 0x00, 0, 0, 0, 0, 0 };
    // length goes in as the room and comes out as a count, so it is set anew before the second
    // call.
    length = 3;
    EXPECT_EQ(descriptor.GetData(list.data(), &length, report.data(), 8), HIDP_STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 7u);                      // the count it needs
}

TEST_F(HidReportDescriptorTest, MalformedDescriptorsFailWithAMessage)
{
    const struct
    {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        { { 0x05, 0x01, 0x26, 0xFF }, "an item is cut off" },
        { { 0x05, 0x01, 0x09, 0x04, 0xA1, 0x01 }, "a collection is not closed" },
        { { 0xC0 }, "a collection ends that was not begun" },
        { { 0xB4 }, "a pop has no push" },
        { { 0x85, 0x00 }, "a report ID is out of range" },
        { { 0x75, 0x20, 0x97, 0xFF, 0xFF, 0x00, 0x00, 0x81, 0x02 }, "a report is longer than 65535 bytes" },
    };
    for (const auto& c : cases)
    {
        // Emptied per case, so that the check for exactly one message does not count earlier
        // failures.
        s_Callbacks.clear();
        HidReportDescriptor descriptor;
        EXPECT_FALSE(descriptor.Parse(c.bytes.data(), c.bytes.size())) << c.message;
        ASSERT_EQ(s_Callbacks.size(), 1u) << c.message;
        EXPECT_NE(s_Callbacks[0].message.find(c.message), TolvaStr::npos) << s_Callbacks[0].message;
        EXPECT_EQ(descriptor.GetCaps().NumberInputDataIndices, 0);
    }
}
} // namespace
