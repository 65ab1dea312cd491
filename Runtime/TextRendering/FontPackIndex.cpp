#include "Runtime/TextRendering/FontPackIndex.h"

#include <algorithm>

void FontPackIndex::CellRange(int start, int length, int& first, int& last) const
{
    // A rectangle of no extent still overlaps across its one edge, so it counts as one wide.
    first = std::min(std::max(start / m_CellSize, 0), int(kCells) - 1);
    last = std::min(std::max((start + std::max(length, 1) - 1) / m_CellSize, 0), int(kCells) - 1);
}

bool FontPackIndex::Overlaps(int x, int y, int width, int height, const std::vector<FontPackRect>& rects, unsigned blockSize)
{
    const int cellSize = std::max(int((blockSize + kCells - 1) / kCells), 1);
    if (cellSize != m_CellSize || rects.size() < m_Indexed)
    {
        for (std::vector<int>& cell : m_Cells)
            cell.clear();
        m_Indexed = 0;
        m_CellSize = cellSize;
    }
    for (; m_Indexed < rects.size(); ++m_Indexed)
    {
        const FontPackRect& rect = rects[m_Indexed];
        int firstX, lastX, firstY, lastY;
        CellRange(rect.x, rect.width, firstX, lastX);
        CellRange(rect.y, rect.height, firstY, lastY);
        for (int cy = firstY; cy <= lastY; ++cy)
            for (int cx = firstX; cx <= lastX; ++cx)
                m_Cells[cy * kCells + cx].push_back(int(m_Indexed));
    }
    int firstX, lastX, firstY, lastY;
    CellRange(x, width, firstX, lastX);
    CellRange(y, height, firstY, lastY);
    for (int cy = firstY; cy <= lastY; ++cy)
        for (int cx = firstX; cx <= lastX; ++cx)
            for (int index : m_Cells[cy * kCells + cx])
            {
                const FontPackRect& packed = rects[size_t(index)];
                if (x < packed.x + packed.width && y < packed.y + packed.height && packed.x < x + width && packed.y < y + height)
                    return true;
            }
    return false;
}
