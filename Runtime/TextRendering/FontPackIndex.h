#pragma once

// Which glyph rectangles of a packing block lie where, so that a free-space test looks only at
// what is near the place tested. While every rectangle has an extent and lies inside a block of
// at most 1024 texels a side, the block is kept as rows of bits, a bit a texel; otherwise it is
// cut into 8 x 8 cells, each listing the rectangles that reach into it. Either way it answers as
// testing every rectangle would.

#include <cstddef>
#include <cstdint>
#include <vector>

struct FontPackRect
{
    int x, y, width, height;
};

class FontPackIndex
{
public:
    // Whether the rectangle overlaps one of rects (x < px + pw, y < py + ph, px < x + width and
    // py < y + height); the rectangles added since the last call are indexed first, and all of
    // them again when the block's size changed or the list was emptied.
    bool Overlaps(int x, int y, int width, int height, const std::vector<FontPackRect>& rects, unsigned blockSize);

private:
    enum { kCells = 8, kMaxBitBlock = 1024 };
    void Restart(unsigned blockSize);
    void MarkRows(const FontPackRect& rect);
    bool RowsOverlap(int x, int y, int width, int height) const;
    void IndexCells(const std::vector<FontPackRect>& rects);
    bool CellsOverlap(int x, int y, int width, int height, const std::vector<FontPackRect>& rects) const;
    void CellRange(int start, int length, int& first, int& last) const;

    std::vector<uint64_t> m_Rows;               // m_WordsPerRow words a row, while m_RowsHold
    size_t m_WordsPerRow = 0;
    bool   m_RowsHold = false;
    size_t m_RowsIndexed = 0;
    std::vector<int> m_Cells[kCells * kCells];
    size_t m_CellsIndexed = 0;
    int    m_CellSize = 0;
    unsigned m_BlockSize = 0;
    bool   m_Started = false;
};
