#pragma once

// Which glyph rectangles of a packing block lie where: the block cut into 8 x 8 cells, each
// listing the rectangles that reach into it, so that a free-space test looks only at the
// rectangles near the place tested. It answers as testing every rectangle would.

#include <cstddef>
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
    enum { kCells = 8 };
    void CellRange(int start, int length, int& first, int& last) const;

    std::vector<int> m_Cells[kCells * kCells];
    size_t m_Indexed = 0;
    int    m_CellSize = 0;
};
