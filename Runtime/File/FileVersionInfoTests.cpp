/*
 * Builds version data in memory from a tree of Block values and checks what FileVersionInfo reads
 * back. MakeVersionData assembles the usual tree of fixed information, one string table and one
 * translation, and Write turns it into bytes. Tests vary the table key, the translation or the
 * company name, or damage the finished bytes. The fixture captures log messages, so the damaged
 * cases can also check that each one is reported once.
 */
#include "Runtime/File/FileVersionInfo.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Writes version data in the resource layout, so the reader is tested on data it did not make.
struct Block
{
    std::u16string key;
    // Selects both the type written to the header and the unit of the value length.
    bool text;
    std::vector<unsigned char> value; // bytes (binary) or UTF-16 with terminator (text)
    std::vector<Block> children;
};

void Pad4(std::vector<unsigned char>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

void PutUInt16(std::vector<unsigned char>& out, size_t at, uint16_t value)
{
    std::memcpy(out.data() + at, &value, 2);
}

// Appends the block and, recursively, its children. The six header bytes are reserved first and
// filled in last, because the total length includes the children and is known only when they are
// written.
void Write(const Block& block, std::vector<unsigned char>& out)
{
    // Padding goes in before start is taken, so it counts towards the parent's length but not
    // towards this block's or the previous sibling's.
    Pad4(out);
    const size_t start = out.size();
    out.resize(start + 6);
    for (char16_t c : block.key)
        out.insert(out.end(), {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)});
    out.insert(out.end(), {0, 0});
    Pad4(out);
    out.insert(out.end(), block.value.begin(), block.value.end());
    for (const Block& child : block.children)
        Write(child, out);
    PutUInt16(out, start, uint16_t(out.size() - start));
    // The value "Tolva Labs" with its terminator is 22 bytes and is stored as length 11; a binary
    // value stores its byte count.
    PutUInt16(out, start + 2, uint16_t(block.text ? block.value.size() / 2 : block.value.size()));
    PutUInt16(out, start + 4, block.text ? 1 : 0);
}

// Lays the words out in the machine's byte order, matching how the reader loads them.
std::vector<unsigned char> Words32(std::initializer_list<uint32_t> words)
{
    std::vector<unsigned char> bytes(words.size() * 4);
    size_t at = 0;
    for (uint32_t word : words)
    {
        std::memcpy(bytes.data() + at, &word, 4);
        at += 4;
    }
    return bytes;
}

Block Text(const std::u16string& key, const std::u16string& value)
{
    Block block{key, true, {}, {}};
    for (char16_t c : value)
        block.value.insert(block.value.end(), {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8)});
    // The terminator is part of the value and so is counted in its length.
    block.value.insert(block.value.end(), {0, 0});
    return block;
}

// File version 1.2.3.4, product version 5.6.7.8, flags 0x2, OS 0x40004, type 2 (library), subtype 0.
std::vector<unsigned char> MakeVersionData(const std::u16string& table, uint16_t language, uint16_t codePage,
    const std::u16string& company = u"Tolva Labs")
{
    // Thirteen words make the 52 bytes the reader requires. Words 2 to 5, at byte offsets 8 to 20,
    // hold the file and product versions.
    Block root{u"VS_VERSION_INFO", false,
               Words32({0xFEEF04BD, 0x00010000, 0x00010002, 0x00030004, 0x00050006, 0x00070008, 0x3F, 0x2, 0x40004, 2, 0, 0, 0}),
               {}};
    // This block and the table below have no value of their own; they exist to hold children, and
    // their value length is 0.
    Block strings{u"StringFileInfo", true, {}, {}};
    Block tableBlock{table, true, {}, {Text(u"CompanyName", company), Text(u"FileDescription", u"Player engine"),
                                       Text(u"ProductName", u"Tolva Player")}};
    strings.children.push_back(tableBlock);
    Block translation{u"Translation", false, {}, {}};
    // On a little-endian machine the language comes first in memory: 0x0409 and 0x04b0 make
    // 0x04B00409, read back as 0409 then 04b0, which gives the table key 040904b0.
    translation.value = Words32({uint32_t(language) | (uint32_t(codePage) << 16)});
    Block vars{u"VarFileInfo", true, {}, {translation}};
    root.children = {strings, vars};
    std::vector<unsigned char> out;
    Write(root, out);
    return out;
}

// Fills the buffer with 'x' before calling the getter, so a correct string also shows that the
// getter cleared and terminated it. The conversion on return stops at the first zero.
std::u16string Read(bool (FileVersionInfo::*getter)(char16_t*, size_t) const, const FileVersionInfo& info, bool& result)
{
    char16_t buffer[FileVersionInfo::kStringBufferSize];
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    result = (info.*getter)(buffer, FileVersionInfo::kStringBufferSize);
    return buffer;
}

class FileVersionInfoTest : public LogCapture
{
};
}

TEST_F(FileVersionInfoTest, FileWithoutVersionResourceIsInvalid)
{
    // The constructor stores the name and does not open the file.
    FileVersionInfo info(u"/proc/self/exe");
    EXPECT_FALSE(info.IsValid());
    EXPECT_EQ(std::u16string(u"/proc/self/exe"), info.GetFileName());
    // Nonzero start values show that the getters write zeros even for an invalid object.
    uint16_t v[4] = {9, 9, 9, 9};
    info.GetFileVersion(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(0, v[0] | v[1] | v[2] | v[3]);
    info.GetProductVersion(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(0, v[0] | v[1] | v[2] | v[3]);
    EXPECT_EQ(0u, info.GetFileFlags() | info.GetFileOS() | info.GetFileType() | info.GetFileSubtype());
    for (auto getter : {&FileVersionInfo::GetCompanyName, &FileVersionInfo::GetProductName, &FileVersionInfo::GetFileDescription})
    {
        // Starts as true so that the false expected below must come from the getter.
        bool result = true;
        EXPECT_EQ(u"", Read(getter, info, result));
        EXPECT_FALSE(result);
    }
    char16_t buffer[FileVersionInfo::kStringBufferSize];
    EXPECT_FALSE(info.QueryString(u"CompanyName", buffer));
}

TEST_F(FileVersionInfoTest, NullAndOverlongFileNames)
{
    FileVersionInfo none(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(u"", std::u16string(none.GetFileName()));
    // 2000 characters are cut to 1039, which leaves room for the terminator.
    const std::u16string longName(2000, u'a');
    FileVersionInfo overlong(longName.c_str());
    EXPECT_EQ(FileVersionInfo::kMaxStringLength, std::u16string(overlong.GetFileName()).size());
}

TEST_F(FileVersionInfoTest, ReadsFixedInformationAndStrings)
{
    const std::vector<unsigned char> data = MakeVersionData(u"040904b0", 0x0409, 0x04b0);
    FileVersionInfo info(data.data(), data.size());
    ASSERT_TRUE(info.IsValid());
    uint16_t v[4];
    info.GetFileVersion(v[0], v[1], v[2], v[3]);
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 3, 4}), std::vector<uint16_t>(v, v + 4));
    info.GetProductVersion(v[0], v[1], v[2], v[3]);
    EXPECT_EQ((std::vector<uint16_t>{5, 6, 7, 8}), std::vector<uint16_t>(v, v + 4));
    EXPECT_EQ(0x2u, info.GetFileFlags());
    EXPECT_EQ(0x40004u, info.GetFileOS());
    EXPECT_EQ(2u, info.GetFileType());
    EXPECT_EQ(0u, info.GetFileSubtype());

    bool result = false;
    EXPECT_EQ(u"Tolva Labs", Read(&FileVersionInfo::GetCompanyName, info, result));
    EXPECT_TRUE(result);
    EXPECT_EQ(u"Tolva Player", Read(&FileVersionInfo::GetProductName, info, result));
    EXPECT_EQ(u"Player engine", Read(&FileVersionInfo::GetFileDescription, info, result));

    char16_t buffer[FileVersionInfo::kStringBufferSize];
    EXPECT_TRUE(info.QueryString(u"productname", buffer)); // keys match without regard to case
    EXPECT_EQ(u"Tolva Player", std::u16string(buffer));
    // The buffer still holds "Tolva Player" from the query before, so the empty string below shows
    // that a failed lookup clears it.
    EXPECT_FALSE(info.QueryString(u"LegalCopyright", buffer));
    EXPECT_EQ(u"", std::u16string(buffer));
    EXPECT_FALSE(info.QueryString(nullptr, buffer));
    EXPECT_FALSE(info.QueryString(u"CompanyName", nullptr));
}

TEST_F(FileVersionInfoTest, StringsUnderAnotherTranslationAreEmpty)
{
    // The translation names 0407/04e4 but the only table is 040904b0.
    const std::vector<unsigned char> data = MakeVersionData(u"040904b0", 0x0407, 0x04e4);
    FileVersionInfo info(data.data(), data.size());
    ASSERT_TRUE(info.IsValid());
    bool result = false;
    EXPECT_EQ(u"", Read(&FileVersionInfo::GetCompanyName, info, result));
    // The getter reports whether the object is valid, not whether the string was found, so an
    // empty string comes with true.
    EXPECT_TRUE(result);
    uint16_t v[4];
    info.GetFileVersion(v[0], v[1], v[2], v[3]);
    EXPECT_EQ(1, v[0]);
}

TEST_F(FileVersionInfoTest, GettersCutToBufferSizeLessTwo)
{
    const std::u16string company(300, u'c');
    const std::vector<unsigned char> data = MakeVersionData(u"040904b0", 0x0409, 0x04b0, company);
    FileVersionInfo info(data.data(), data.size());
    char16_t buffer[200];
    std::fill(std::begin(buffer), std::end(buffer), u'x');
    ASSERT_TRUE(info.GetCompanyName(buffer, 200));
    // 200 - 2 = 198 characters are kept, and the two elements behind them are zero in place of the
    // 'x' fill.
    EXPECT_EQ(std::u16string(198, u'c'), std::u16string(buffer));
    EXPECT_EQ(u'\0', buffer[199]);
    EXPECT_FALSE(info.GetCompanyName(nullptr, 200));
}

TEST_F(FileVersionInfoTest, OverlongStringIsCutToMaximum)
{
    // 1500 characters take about 3000 bytes, well within the 16-bit block lengths, so the cut
    // comes from the reader and not from the data.
    const std::u16string company(1500, u'c');
    const std::vector<unsigned char> data = MakeVersionData(u"040904b0", 0x0409, 0x04b0, company);
    FileVersionInfo info(data.data(), data.size());
    char16_t buffer[FileVersionInfo::kStringBufferSize];
    ASSERT_TRUE(info.QueryString(u"CompanyName", buffer));
    EXPECT_EQ(FileVersionInfo::kMaxStringLength, std::u16string(buffer).size());
}

TEST_F(FileVersionInfoTest, TruncatedOrCorruptDataIsInvalidAndLogged)
{
    const std::vector<unsigned char> good = MakeVersionData(u"040904b0", 0x0409, 0x04b0);
    std::vector<std::vector<unsigned char>> cases;
    // One byte is too short for a header; the other sizes keep a root length that is larger than
    // the data left.
    for (size_t size : {size_t(1), size_t(6), size_t(40), size_t(90)})
        cases.emplace_back(good.begin(), good.begin() + size);
    std::vector<unsigned char> hugeLength = good;
    // A root length of 65535 is far beyond the real size.
    PutUInt16(hugeLength, 0, 0xFFFF);
    cases.push_back(hugeLength);
    // The length matches the 64 bytes, but no 16-bit zero follows the header, so the key never
    // ends.
    std::vector<unsigned char> noTerminator(64, 0x41);
    PutUInt16(noTerminator, 0, 64);
    cases.push_back(noTerminator);
    std::vector<unsigned char> shortFixed = good;
    // The root still parses, but its value length of 8 is below the 52 bytes of fixed information.
    PutUInt16(shortFixed, 2, 8);
    cases.push_back(shortFixed);
    for (const std::vector<unsigned char>& data : cases)
    {
        // Cleared for each case so that the count below belongs to this object alone.
        s_Callbacks.clear();
        FileVersionInfo info(data.data(), data.size());
        EXPECT_FALSE(info.IsValid()) << data.size();
        EXPECT_EQ(1u, s_Callbacks.size()) << data.size();
        bool result = true;
        EXPECT_EQ(u"", Read(&FileVersionInfo::GetCompanyName, info, result));
        EXPECT_FALSE(result);
    }
}
