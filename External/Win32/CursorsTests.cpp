#include "External/Win32/Cursors.h"

#include "External/Win32/Dialog.h"

#include <gtest/gtest.h>

namespace
{
BITMAPV5HEADER Header(LONG width, LONG height, WORD bits)
{
    BITMAPV5HEADER header = {};
    header.bV5Size = sizeof(header);
    header.bV5Width = width;
    header.bV5Height = height;
    header.bV5Planes = 1;
    header.bV5BitCount = bits;
    header.bV5Compression = BI_BITFIELDS;
    return header;
}

TEST(CursorsTest, ACursorIsMadeOfAColourSectionAndAMask)
{
    const CursorCounts before = GetCursorCounts();
    const BITMAPV5HEADER header = Header(16, 16, 32);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(bits, nullptr);
    static_cast<uint8_t*>(bits)[16 * 16 * 4 - 1] = 0xFF;      // the last byte is writable
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ASSERT_NE(mask, nullptr);
    ICONINFO info = { FALSE, 3, 4, mask, colour };
    HCURSOR cursor = CreateIconIndirect(&info);
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(DeleteObject(colour));
    EXPECT_TRUE(DeleteObject(mask));
    EXPECT_FALSE(DeleteObject(mask));

    EXPECT_EQ(SetCursor(cursor), nullptr);
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_FALSE(DestroyCursor(cursor));
    EXPECT_FALSE(DestroyCursor(LoadCursorW(nullptr, IDC_ARROW)));
    EXPECT_EQ(GetCursorCounts().created - before.created, 1);
    EXPECT_EQ(GetCursorCounts().destroyed - before.destroyed, 1);

    EXPECT_EQ(SetCursor(LoadCursorW(nullptr, IDC_ARROW)), nullptr);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST(CursorsTest, SectionsOfOtherFormatsOrSizesAreRefused)
{
    const BITMAPV5HEADER cases[] = { Header(16, 16, 24), Header(0, 16, 32), Header(16, 2000, 32), Header(-4, 4, 32) };
    for (const BITMAPV5HEADER& header : cases)
    {
        void* bits = nullptr;
        EXPECT_EQ(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    }
    EXPECT_EQ(CreateBitmap(8, 8, 1, 8, nullptr), nullptr);
    ICONINFO info = { FALSE, 0, 0, nullptr, nullptr };
    EXPECT_EQ(CreateIconIndirect(&info), nullptr);
}
} // namespace
