/*
 * Turns a HID report descriptor into capability lists and input items, then uses those items to
 * decode reports. HidDescriptorParser walks the descriptor item by item: global items change a
 * state that lasts, local items gather usages for the next main item, and main items use both. It
 * writes into the target HidReportDescriptor as it goes, and Parse clears the target if the walk
 * fails. GetData later finds the fields by the bit offsets and data indices stored here, so
 * capability entries and decoded data name a control by the same index.
 */
#include "External/Win32/HidReportDescriptor.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const uint16_t kNoDataIndex = 0xFFFF;
// One byte is kept for the report ID, so ByteLength comes to at most 65535 and fits a USHORT.
const uint32_t kMaxReportBits = (65535u - 1u) * 8u;
const size_t kMaxPushDepth = 16;

enum ItemType { kMainItem = 0, kGlobalItem = 1, kLocalItem = 2 };
enum MainTag { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum GlobalTag
{
    kUsagePage = 0x0, kLogicalMinimum = 0x1, kLogicalMaximum = 0x2, kPhysicalMinimum = 0x3, kPhysicalMaximum = 0x4,
    kUnitExponent = 0x5, kUnit = 0x6, kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB,
};
enum LocalTag { kUsage = 0x0, kUsageMinimum = 0x1, kUsageMaximum = 0x2 };
enum MainFlags { kConstant = 0x01, kVariable = 0x02, kRelative = 0x04, kNullState = 0x40 };

// Values that stay in force from one main item to the next. Push and pop copy the whole set,
// report ID included.
struct GlobalState
{
    uint16_t    usagePage = 0;
    int32_t     logicalMin = 0, logicalMax = 0;
    int32_t     physicalMin = 0, physicalMax = 0;
    uint32_t    unitExponent = 0, unit = 0;
    uint32_t    reportSize = 0, reportCount = 0;
    uint8_t     reportId = 0;
};

// One usage or usage range of the local items, with its usage page.
struct UsageEntry
{
    uint16_t    page;
    uint16_t    minimum, maximum;
    bool        range;
};

struct Collection
{
    uint16_t    index;
    uint16_t    usage, usagePage;
};

// Little-endian: the bytes 34 12 give 0x1234, and an item without data gives 0. The size is at
// most 4, which keeps the shift below 32.
uint32_t Unsigned(const uint8_t* data, int size)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

// Sign-extends from the item's own size: the byte 0x81 is -127, while the two bytes 81 00 are 129.
int32_t Signed(const uint8_t* data, int size)
{
    const uint32_t value = Unsigned(data, size);
    if (size == 1)
        return static_cast<int8_t>(value);
    if (size == 2)
        return static_cast<int16_t>(value);
    return static_cast<int32_t>(value);
}

// Collects a field from its lowest bit up, across byte borders. In the bytes 34 12, 8 bits from
// offset 4 give 0x23. Bits past the end read as 0; bitSize must not exceed 32.
uint32_t ReadBits(const uint8_t* data, size_t dataBytes, uint32_t bitOffset, uint32_t bitSize)
{
    uint32_t value = 0;
    for (uint32_t bit = 0; bit < bitSize; ++bit)
    {
        const uint32_t at = bitOffset + bit;
        if (at / 8 >= dataBytes)
            break;
        if ((data[at / 8] >> (at % 8)) & 1)
            value |= 1u << bit;
    }
    return value;
}

// Flips the sign bit and subtracts it again: with 4 bits, 0xF becomes 7 - 8 = -1 and 0x7 becomes
// 15 - 8 = 7. Size 0 returns early because its shift would be by -1.
int64_t SignExtend(uint32_t value, uint32_t bitSize)
{
    if (bitSize == 0 || bitSize >= 32)
        return static_cast<int32_t>(value);
    const uint32_t sign = 1u << (bitSize - 1);
    return static_cast<int64_t>(value ^ sign) - static_cast<int64_t>(sign);
}
} // namespace

// State of one walk over a descriptor; HidReportDescriptor::Parse makes a new one each time. After
// a failure the target may be half filled, and the caller clears it.
class HidDescriptorParser
{
public:
    explicit HidDescriptorParser(HidReportDescriptor& target) : m_Target(target) {}

    bool Parse(const uint8_t* bytes, size_t size)
    {
        size_t at = 0;
        while (at < size)
        {
            const uint8_t prefix = bytes[at];
            if (prefix == 0xFE)
            {
                // A long item: its data size and tag follow; none of them is used.
                if (at + 3 > size || at + 3 + bytes[at + 1] > size)
                    return Fail("a long item is cut off", at);
                at += 3 + bytes[at + 1];
                continue;
            }
            // The low two bits code 0, 1, 2 or 4 data bytes, the next two the type, the high four
            // the tag. 0x75 is a global item with tag 7 (report size) and one data byte.
            const int dataSize = (prefix & 3) == 3 ? 4 : (prefix & 3);
            // Checked before the handlers run, as they read dataSize bytes without a check of
            // their own.
            if (at + 1 + dataSize > size)
                return Fail("an item is cut off", at);
            const uint8_t* data = bytes + at + 1;
            const int type = (prefix >> 2) & 3;
            const int tag = prefix >> 4;
            bool ok = true;
            if (type == kMainItem)
                ok = Main(tag, data, dataSize, at);
            else if (type == kGlobalItem)
                ok = Global(tag, data, dataSize, at);
            else if (type == kLocalItem)
                Local(tag, data, dataSize);
            if (!ok)
                return false;
            at += 1 + dataSize;
        }
        if (!m_Open.empty())
            return Fail("a collection is not closed", size);
        Finish();
        return true;
    }

private:
    bool Fail(const char* what, size_t offset)
    {
        ErrorString(Format("HID report descriptor: %s at byte %zu.", what, offset).c_str());
        return false;
    }

    bool Main(int tag, const uint8_t* data, int dataSize, size_t at)
    {
        const uint32_t flags = Unsigned(data, dataSize);
        bool ok = true;
        switch (tag)
        {
            case kInput: ok = AddInput(flags, at); break;
            case kOutput: ok = AddBits(m_OutputBits, at); break;
            case kFeature: ok = AddBits(m_FeatureBits, at); break;
            case kCollection:
            {
                // A collection is named by the first usage before it, or by usage 0 on the current
                // page when there is none.
                const UsageEntry* usage = m_Usages.empty() ? nullptr : &m_Usages.front();
                Collection collection = { m_CollectionCount++, usage != nullptr ? usage->minimum : uint16_t(0),
                                          usage != nullptr ? usage->page : m_Global.usagePage };
                if (m_Open.empty() && !m_HasTopLevel)
                {
                    m_Target.m_Caps.Usage = collection.usage;
                    m_Target.m_Caps.UsagePage = collection.usagePage;
                    m_HasTopLevel = true;
                }
                m_Open.push_back(collection);
                break;
            }
            case kEndCollection:
                if (m_Open.empty())
                    return Fail("a collection ends that was not begun", at);
                m_Open.pop_back();
                break;
            default:
                break;
        }
        // Local items count for one main item only. Without this, the next field would take over
        // the usages of this one or of a collection.
        m_Usages.clear();
        m_PendingMinimum = -1;
        return ok;
    }

    bool Global(int tag, const uint8_t* data, int dataSize, size_t at)
    {
        switch (tag)
        {
            case kUsagePage: m_Global.usagePage = static_cast<uint16_t>(Unsigned(data, dataSize)); break;
            case kLogicalMinimum: m_Global.logicalMin = Signed(data, dataSize); break;
            case kLogicalMaximum: m_Global.logicalMax = Signed(data, dataSize); break;
            case kPhysicalMinimum: m_Global.physicalMin = Signed(data, dataSize); break;
            case kPhysicalMaximum: m_Global.physicalMax = Signed(data, dataSize); break;
            case kUnitExponent: m_Global.unitExponent = Unsigned(data, dataSize); break;
            case kUnit: m_Global.unit = Unsigned(data, dataSize); break;
            case kReportSize: m_Global.reportSize = Unsigned(data, dataSize); break;
            case kReportCount: m_Global.reportCount = Unsigned(data, dataSize); break;
            case kReportId:
            {
                const uint32_t id = Unsigned(data, dataSize);
                // ID 0 is refused because reports without IDs use it.
                if (id == 0 || id > 255)
                    return Fail("a report ID is out of range", at);
                m_Global.reportId = static_cast<uint8_t>(id);
                m_Target.m_UsesReportIds = true;
                break;
            }
            case kPush:
                if (m_Stack.size() >= kMaxPushDepth)
                    return Fail("the global items are pushed too deep", at);
                m_Stack.push_back(m_Global);
                break;
            case kPop:
                if (m_Stack.empty())
                    return Fail("a pop has no push", at);
                m_Global = m_Stack.back();
                m_Stack.pop_back();
                break;
            default:
                break;
        }
        return true;
    }

    void Local(int tag, const uint8_t* data, int dataSize)
    {
        // A four-byte usage carries its own usage page in the high word.
        const uint32_t value = Unsigned(data, dataSize);
        const uint16_t page = dataSize == 4 ? static_cast<uint16_t>(value >> 16) : m_Global.usagePage;
        const uint16_t usage = static_cast<uint16_t>(value & 0xFFFF);
        // The order of the usages is kept, as AddInput hands them to the fields in that order. A
        // short usage takes the page in force now, so a later usage page item does not change it.
        if (tag == kUsage)
            m_Usages.push_back({ page, usage, usage, false });
        else if (tag == kUsageMinimum)
        {
            m_PendingMinimum = usage;
            m_PendingPage = page;
        }
        else if (tag == kUsageMaximum && m_PendingMinimum >= 0)
        {
            const uint16_t minimum = static_cast<uint16_t>(m_PendingMinimum);
            // A minimum of 1 and a maximum of 5 make one entry of five usages; a maximum below the
            // minimum makes a range of one.
            m_Usages.push_back({ m_PendingPage, minimum, usage < minimum ? minimum : usage, true });
            m_PendingMinimum = -1;
        }
    }

    // The bits a main item takes in its report, added to that report's total.
    bool ReserveBits(std::vector<uint32_t>& reports, uint32_t& offset, size_t at)
    {
        // 64 bits wide, since both factors come from the descriptor and can each fill 32 bits.
        const uint64_t bits = static_cast<uint64_t>(m_Global.reportSize) * m_Global.reportCount;
        if (reports.size() <= m_Global.reportId)
            reports.resize(m_Global.reportId + 1u, 0);
        // Where the item starts, counted from after the report ID byte. Three 1-bit buttons and 5
        // bits of padding put the next field at 8. Slot 0 serves reports without IDs.
        offset = reports[m_Global.reportId];
        if (offset + bits > kMaxReportBits)
            return Fail("a report is longer than 65535 bytes", at);
        reports[m_Global.reportId] = static_cast<uint32_t>(offset + bits);
        return true;
    }

    bool AddBits(std::vector<uint32_t>& reports, size_t at)
    {
        uint32_t offset = 0;
        return ReserveBits(reports, offset, at);
    }

    // Counts up to 0xFFFE and then returns kNoDataIndex without advancing, so the counter cannot
    // wrap.
    uint16_t NextDataIndex() { return m_DataIndexCount < kNoDataIndex ? m_DataIndexCount++ : kNoDataIndex; }

    // Fills the members that button and value caps share, by reference as the two structs have no
    // common base. The link is the innermost open collection, or zeros outside any.
    void FillCommon(const UsageEntry& entry, uint32_t flags, USAGE& page, UCHAR& reportId, USHORT& bitField,
                    USHORT& link, USAGE& linkUsage, USAGE& linkPage, BOOLEAN& isRange, BOOLEAN& isAbsolute)
    {
        page = entry.page;
        reportId = m_Global.reportId;
        bitField = static_cast<USHORT>(flags);
        const Collection* collection = m_Open.empty() ? nullptr : &m_Open.back();
        link = collection != nullptr ? collection->index : 0;
        linkUsage = collection != nullptr ? collection->usage : 0;
        linkPage = collection != nullptr ? collection->usagePage : 0;
        isRange = entry.range ? 1 : 0;
        isAbsolute = (flags & kRelative) == 0 ? 1 : 0;
    }

    bool AddInput(uint32_t flags, size_t at)
    {
        uint32_t offset = 0;
        // Reserved before the item can be skipped: padding must still move the offsets of the
        // fields after it.
        if (!ReserveBits(m_InputBits, offset, at))
            return false;
        const uint32_t size = m_Global.reportSize;
        const uint32_t count = m_Global.reportCount;
        // Padding, fields without usages and fields wider than a data item's value are skipped.
        if ((flags & kConstant) != 0 || m_Usages.empty() || size == 0 || size > 32 || count == 0 || count > 0xFFFF)
            return true;

        HidReportDescriptor::InputItem item = {};
        item.reportId = m_Global.reportId;
        item.bitOffset = offset;
        item.bitSize = static_cast<uint16_t>(size);
        item.count = static_cast<uint16_t>(count);
        // A variable item has one usage per field. In an array each field holds a number that
        // selects one usage from the list, so its usages are all buttons, whatever the field size.
        item.array = (flags & kVariable) == 0;
        item.button = item.array || size == 1;
        item.logicalMin = m_Global.logicalMin;
        item.logicalMax = m_Global.logicalMax;

        // An array takes in its whole usage list, however few fields it has; a variable item stops
        // when its fields run out.
        uint32_t fieldsLeft = item.array ? 0xFFFFFFFFu : count;
        for (const UsageEntry& entry : m_Usages)
        {
            if (fieldsLeft == 0)
                break;
            const uint32_t span = entry.maximum - entry.minimum + 1u;
            // With 3 fields and the range 1 to 8, only 1 to 3 are used: usageMax is 3, and a first
            // index of 4 gives a last of 6.
            const uint32_t used = span < fieldsLeft ? span : fieldsLeft;
            fieldsLeft -= item.array ? 0 : used;
            const uint16_t first = m_DataIndexCount;
            for (uint32_t i = 0; i < used; ++i)
                item.dataIndices.push_back(NextDataIndex());
            const uint16_t last = static_cast<uint16_t>(m_DataIndexCount - 1);
            const uint16_t usageMax = static_cast<uint16_t>(entry.minimum + used - 1);
            if (item.button)
                AddButtonCaps(entry, flags, usageMax, first, last);
            else
                AddValueCaps(entry, flags, usageMax, first, last);
        }
        // GetData looks up an index for every field of a variable item, so the list must reach
        // count. With 8 fields and 3 usages, five are filled here and yield no data.
        while (!item.array && item.dataIndices.size() < count)
            item.dataIndices.push_back(kNoDataIndex);
        m_Target.m_Items.push_back(std::move(item));
        return true;
    }

    void AddButtonCaps(const UsageEntry& entry, uint32_t flags, uint16_t usageMax, uint16_t first, uint16_t last)
    {
        HIDP_BUTTON_CAPS caps = {};
        FillCommon(entry, flags, caps.UsagePage, caps.ReportID, caps.BitField, caps.LinkCollection, caps.LinkUsage,
                   caps.LinkUsagePage, caps.IsRange, caps.IsAbsolute);
        SetUsages(entry, usageMax, first, last, caps.Range, caps.NotRange);
        m_Target.m_ButtonCaps.push_back(caps);
    }

    void AddValueCaps(const UsageEntry& entry, uint32_t flags, uint16_t usageMax, uint16_t first, uint16_t last)
    {
        HIDP_VALUE_CAPS caps = {};
        FillCommon(entry, flags, caps.UsagePage, caps.ReportID, caps.BitField, caps.LinkCollection, caps.LinkUsage,
                   caps.LinkUsagePage, caps.IsRange, caps.IsAbsolute);
        caps.HasNull = (flags & kNullState) != 0 ? 1 : 0;
        caps.BitSize = static_cast<USHORT>(m_Global.reportSize);
        caps.ReportCount = 1;
        caps.UnitsExp = m_Global.unitExponent;
        caps.Units = m_Global.unit;
        caps.LogicalMin = m_Global.logicalMin;
        caps.LogicalMax = m_Global.logicalMax;
        caps.PhysicalMin = m_Global.physicalMin;
        caps.PhysicalMax = m_Global.physicalMax;
        SetUsages(entry, usageMax, first, last, caps.Range, caps.NotRange);
        m_Target.m_ValueCaps.push_back(caps);
    }

    // The two structs share a union, so only the one IsRange selects is written; the rest stays
    // zero from the caller's initializer.
    static void SetUsages(const UsageEntry& entry, uint16_t usageMax, uint16_t first, uint16_t last,
                          HIDP_CAPS_RANGE& range, HIDP_CAPS_NOT_RANGE& notRange)
    {
        if (entry.range)
        {
            range.UsageMin = entry.minimum;
            range.UsageMax = usageMax;
            range.DataIndexMin = first;
            range.DataIndexMax = last;
        }
        else
        {
            notRange.Usage = entry.minimum;
            notRange.DataIndex = first;
        }
    }

    // Whole bytes plus the report ID byte: 12 bits take 2 + 1 = 3. No data at all gives 0, not 1,
    // and for input GetData then refuses every report.
    static USHORT ByteLength(const std::vector<uint32_t>& reports)
    {
        uint32_t longest = 0;
        for (uint32_t bits : reports)
            longest = bits > longest ? bits : longest;
        return longest == 0 ? 0 : static_cast<USHORT>(1 + (longest + 7) / 8);
    }

    void Finish()
    {
        HIDP_CAPS& caps = m_Target.m_Caps;
        caps.InputReportByteLength = ByteLength(m_InputBits);
        caps.OutputReportByteLength = ByteLength(m_OutputBits);
        caps.FeatureReportByteLength = ByteLength(m_FeatureBits);
        caps.NumberLinkCollectionNodes = m_CollectionCount;
        caps.NumberInputButtonCaps = static_cast<USHORT>(m_Target.m_ButtonCaps.size());
        caps.NumberInputValueCaps = static_cast<USHORT>(m_Target.m_ValueCaps.size());
        caps.NumberInputDataIndices = m_DataIndexCount;
    }

    HidReportDescriptor&        m_Target;
    GlobalState                 m_Global;
    std::vector<GlobalState>    m_Stack;
    std::vector<UsageEntry>     m_Usages;
    // -1 when no usage minimum is waiting; wider than a usage so that 0 stays valid.
    int32_t                     m_PendingMinimum = -1;
    uint16_t                    m_PendingPage = 0;
    std::vector<Collection>     m_Open;
    uint16_t                    m_CollectionCount = 0;
    bool                        m_HasTopLevel = false;
    uint16_t                    m_DataIndexCount = 0;
    std::vector<uint32_t>       m_InputBits, m_OutputBits, m_FeatureBits;   // per report ID
};

void HidReportDescriptor::Clear()
{
    m_Caps = {};
    m_ButtonCaps.clear();
    m_ValueCaps.clear();
    m_Items.clear();
    m_UsesReportIds = false;
}

// Clears first so that the object can be parsed into again, and after a failure so that no
// half-read entries remain. A null pointer fails without a log entry.
bool HidReportDescriptor::Parse(const uint8_t* bytes, size_t size)
{
    Clear();
    HidDescriptorParser parser(*this);
    if (bytes == nullptr || !parser.Parse(bytes, size))
    {
        Clear();
        return false;
    }
    return true;
}

NTSTATUS HidReportDescriptor::GetData(HIDP_DATA* list, ULONG* length, const uint8_t* report, ULONG reportLength) const
{
    // The length must match the longest input report exactly, even when this report is shorter;
    // HidrawNode::ReadReport pads for that. *length is left as it was.
    if (length == nullptr || report == nullptr || reportLength != m_Caps.InputReportByteLength || reportLength == 0)
        return HIDP_STATUS_INVALID_REPORT_LENGTH;
    const uint8_t reportId = report[0];
    const uint8_t* data = report + 1;
    const size_t dataBytes = reportLength - 1;
    const ULONG capacity = list != nullptr ? *length : 0;
    ULONG count = 0;
    bool known = false;
    auto add = [&](uint16_t dataIndex, uint32_t value) {
        if (count < capacity)
        {
            list[count].DataIndex = dataIndex;
            list[count].Reserved = 0;
            list[count].RawValue = value;
        }
        // Counts past the capacity too, so *length returns the size the list would need.
        ++count;
    };
    for (const InputItem& item : m_Items)
    {
        if (item.reportId != reportId)
            continue;
        known = true;
        for (uint32_t field = 0; field < item.count; ++field)
        {
            const uint32_t value = ReadBits(data, dataBytes, item.bitOffset + field * item.bitSize, item.bitSize);
            if (item.array)
            {
                // Read as signed only when the logical range starts below 0; otherwise an 8-bit
                // 0xE7 must stay 231.
                const int64_t selected = item.logicalMin < 0 ? SignExtend(value, item.bitSize) : value;
                // With a logical minimum of 1, the value 3 picks the third usage, at index 2. A
                // value of 0 is then out of range and adds nothing.
                const int64_t index = selected - item.logicalMin;
                if (selected >= item.logicalMin && selected <= item.logicalMax && index < static_cast<int64_t>(item.dataIndices.size()))
                    add(item.dataIndices[static_cast<size_t>(index)], 1);
            }
            else if (item.dataIndices[field] != kNoDataIndex && (!item.button || value != 0))
                add(item.dataIndices[field], value);
        }
    }
    // A report whose items were all skipped by AddInput, such as pure padding, counts as
    // nonexistent too.
    if (!known)
        return HIDP_STATUS_REPORT_DOES_NOT_EXIST;
    *length = count;
    return count > capacity ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}
