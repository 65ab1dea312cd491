/*
 * Runs the font lookup against small folders of copied fonts, so that other fonts on the machine
 * do not affect the results. Each test fills a folder, passes it to UseFontList and only then
 * looks anything up, because the map is built at the first lookup. One test also packs three fonts
 * into a collection assembled in memory, to check that face indexes reach the map.
 */
#include "Runtime/TextRendering/GetFonts.h"

#include "Runtime/TextRendering/DynamicFontFreeType.h"
#include "Runtime/TextRendering/TestFixtures/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>


namespace
{
// Font files store the highest byte first, so the value is put together by shifts and does not
// depend on the machine's byte order. Four bytes must exist from the given position on.
uint32_t ReadBig32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
}

void WriteBig32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    // The shifts run 24, 16, 8, 0, so 0x00010000 is stored as 00 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// A collection of the single-face files: the collection header, then each file with its table
// offsets moved to where the file lands.
std::vector<uint8_t> MakeCollection(const std::vector<std::vector<uint8_t>>& faces)
{
    // Twelve fixed bytes and a four-byte offset for each face: 24 bytes for three faces.
    const size_t header = 12 + 4 * faces.size();
    std::vector<uint8_t> bytes(header, 0);
    std::memcpy(bytes.data(), "ttcf", 4);
    WriteBig32(bytes, 4, 0x00010000);
    WriteBig32(bytes, 8, uint32_t(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i)
    {
        // Padding goes in before the position is taken, so each face starts on a multiple of four.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        const uint32_t base = uint32_t(bytes.size());
        WriteBig32(bytes, 12 + 4 * i, base);
        std::vector<uint8_t> face = faces[i];
        const unsigned tables = unsigned(face[4]) << 8 | face[5];
        // Table records of 16 bytes follow the face's 12-byte header, with the table's offset 8
        // bytes into each, so the first offset is at byte 20. Offsets in a collection count from
        // the start of the whole file: with a base of 24, an offset of 300 becomes 324.
        for (unsigned t = 0; t < tables; ++t)
            WriteBig32(face, 12 + 16 * t + 8, ReadBig32(face, 12 + 16 * t + 8) + base);
        bytes.insert(bytes.end(), face.begin(), face.end());
    }
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode keeps the bytes from being altered by line-end translation.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class GetFontsTest : public FontTest
{
protected:
    // A folder of test fonts under new names.
    std::string MakeFontFolder(const std::vector<std::pair<std::string, std::string>>& copies)
    {
        const std::string folder = MakeFolder();
        // Each pair holds the new file name and the system font whose bytes it receives, so a name
        // can be chosen apart from the content.
        for (const auto& copy : copies)
            WriteFile(folder + "/" + copy.first, ReadWholeFile(SystemFontPath(copy.second.c_str())));
        return folder;
    }
};
}

TEST_F(GetFontsTest, ExtensionsAreComparedLoweredOnTheLastComponent)
{
    const std::string folder = MakeFontFolder({{"X.TTF", "DejaVuSans.ttf"},
                                                                   {"x.ttf.bak", "LiberationSerif-Regular.ttf"},
                                                                   {"y.Otf", "LiberationSans-Regular.ttf"}});
    UseFontList({folder});
    std::vector<TolvaStr> paths;
    GetFontPaths(paths);
    // "x.ttf.bak" is left out, as only the part after the last dot counts. A capital X sorts
    // before a small y in byte order.
    ASSERT_EQ(size_t(2), paths.size());
    EXPECT_EQ(folder + "/X.TTF", paths[0].c_str());
    EXPECT_EQ(folder + "/y.Otf", paths[1].c_str());
    ASSERT_FALSE(GetFontFolders().empty());
    TolvaStr path;
    // Starting at 7 shows that a failed lookup writes 0.
    int face = 7;
    // This family is in the folder only under the refused name, so it never enters the map.
    GetOSFontPath(FontRef("Liberation Serif", 0), path, face);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(0, face);
    GetOSFontPath(FontRef("DejaVu Sans", 0), path, face);
    EXPECT_EQ(folder + "/X.TTF", path.c_str());
}

TEST_F(GetFontsTest, CollectionContributesOneEntryPerFace)
{
    const std::string folder = MakeFontFolder({});
    // The order given here sets the face indexes that the cases below expect: 0, 1 and 2.
    WriteFile(folder + "/three.ttc", MakeCollection({ReadWholeFile(SystemFontPath("DejaVuSans.ttf")),
                                                     ReadWholeFile(SystemFontPath("LiberationSerif-Bold.ttf")),
                                                     ReadWholeFile(SystemFontPath("LiberationSans-BoldItalic.ttf"))}));
    UseFontList({folder});
    const struct { const char* family; int style; int face; } cases[] = {
        {"DejaVu Sans", 0, 0}, {"Liberation Serif", 1, 1}, {"Liberation Sans", 3, 2}};
    for (const auto& c : cases)
    {
        TolvaStr path;
        int face = -1;
        GetOSFontPath(FontRef(c.family, c.style), path, face);
        EXPECT_EQ(folder + "/three.ttc", path.c_str()) << c.family;
        EXPECT_EQ(c.face, face) << c.family;
    }
    std::vector<TolvaStr> names;
    GetOSInstalledFontNames(names);
    // The names follow the map's order and not the file's: Liberation Sans is face 2 but comes
    // before Liberation Serif, face 1. Style 0 adds no suffix.
    ASSERT_EQ(size_t(3), names.size());
    EXPECT_STREQ("DejaVu Sans", names[0].c_str());
    EXPECT_STREQ("Liberation Sans Bold Italic", names[1].c_str());
    EXPECT_STREQ("Liberation Serif Bold", names[2].c_str());
}

TEST_F(GetFontsTest, OnlyTheCanonicalStyleNameDisplacesAnEarlierFile)
{
    // "a.ttf" sorts first; the later file's face replaces it only under the canonical name
    const std::string folder = MakeFontFolder({{"a.ttf", "DejaVuSans-Bold.ttf"}, {"b.ttf", "DejaVuSans-Bold.ttf"}});
    UseFontList({folder});
    TolvaStr path;
    int face = 0;
    GetOSFontPath(FontRef("DejaVu Sans", 1), path, face);
    // Both files hold the same font with the style name "Bold", so b.ttf, read second, takes the
    // entry over from a.ttf.
    EXPECT_EQ(folder + "/b.ttf", path.c_str());
    // Adding a face only records its path, so neither c.ttf nor d.ttf has to exist.
    AddOSFontFace(TolvaStr((folder + "/c.ttf").c_str()), 0, FontRef("DejaVu Sans", 1), "Semibold");
    GetOSFontPath(FontRef("DejaVu Sans", 1), path, face);
    EXPECT_EQ(folder + "/b.ttf", path.c_str());
    AddOSFontFace(TolvaStr((folder + "/d.ttf").c_str()), 0, FontRef("DejaVu Sans", 1), "Bold");
    GetOSFontPath(FontRef("DejaVu Sans", 1), path, face);
    EXPECT_EQ(folder + "/d.ttf", path.c_str());
    // The last two rows pair a valid name with the wrong style, and with a style outside 0 to 3,
    // which has no canonical name.
    const struct { const char* name; int style; bool canonical; } names[] = {
        {"Regular", 0, true}, {"Bold", 1, true}, {"Italic", 2, true}, {"Bold Italic", 3, true}, {"Bold", 0, false}, {"Regular", 4, false}};
    for (const auto& n : names)
        EXPECT_EQ(n.canonical, IsCanonicalStyleName(n.name, n.style)) << n.name << " " << n.style;
}

TEST_F(GetFontsTest, DynamicFontFindsAnInstalledFaceByFamilyAndStyleSuffix)
{
    const std::string folder = MakeFontFolder({{"serif-bi.ttf", "LiberationSerif-BoldItalic.ttf"}});
    UseFontList({folder});
    FaceCache cache;
    // The map holds this face under the family "Liberation Serif" and style 3, so the full name is
    // found only if its ending is read as a style.
    EXPECT_NE(nullptr, cache.FindFaceForCharacter({"Liberation Serif Bold Italic"}, {}, 0, 'A'));
    EXPECT_EQ(nullptr, cache.FindFaceForCharacter({"No Such Family"}, {}, 0, 'A'));
}
