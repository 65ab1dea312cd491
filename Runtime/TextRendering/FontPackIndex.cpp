/*
 * Tells whether a rectangle meets one already packed, from a bitmap of texels or, where that
 * cannot stand for the rectangles, from a coarse grid. Overlaps takes in what was appended to the
 * caller's list and then asks one of the two. A counter for each structure says how much of the
 * list it holds, so between calls the list may only be appended to or cut; one cut and refilled to
 * its old length would look unchanged.
 */
#include "Runtime/TextRendering/FontPackIndex.h"

#include <algorithm>

namespace
{
// The bits first..last (inclusive) of a 64-bit word.
uint64_t BitRange(unsigned first, unsigned last)
{
    // Shifting a 64-bit word by 64 is undefined, so last = 63 is handled apart. For bits 2 to 5,
    // upTo is 0x3F and the result 0x3C.
    const uint64_t upTo = last >= 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
    return upTo & ~((uint64_t(1) << first) - 1);
}
}

void FontPackIndex::Restart(unsigned blockSize)
{
    m_BlockSize = blockSize;
    // Rounded up so that eight cells cover the block: 100 texels give cells of 13. The minimum of
    // 1 keeps CellRange from dividing by zero.
    m_CellSize = std::max(int((blockSize + kCells - 1) / kCells), 1);
    for (std::vector<int>& cell : m_Cells)
        cell.clear();
    m_CellsIndexed = 0;
    m_RowsIndexed = 0;
    m_RowsHold = blockSize <= kMaxBitBlock;
    m_WordsPerRow = (size_t(blockSize) + 63) / 64;
    if (m_RowsHold)
        m_Rows.assign(m_WordsPerRow * blockSize, 0);
    else
        m_Rows.clear();
    m_Started = true;
}

void FontPackIndex::MarkRows(const FontPackRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || (long long)rect.x + rect.width > (long long)m_BlockSize ||
        (long long)rect.y + rect.height > (long long)m_BlockSize)
    {
        // Edges of no extent and texels outside the block are beyond the rows: the cells answer from now on.
        m_RowsHold = false;
        return;
    }
    // A rectangle at x = 60, 10 wide, ends at texel 69: bits 60 to 63 of word 0 and bits 0 to 5 of
    // word 1.
    const unsigned firstWord = unsigned(rect.x) / 64, lastWord = unsigned(rect.x + rect.width - 1) / 64;
    for (int row = rect.y; row < rect.y + rect.height; ++row)
    {
        uint64_t* words = &m_Rows[size_t(row) * m_WordsPerRow];
        for (unsigned word = firstWord; word <= lastWord; ++word)
        {
            const unsigned first = word == firstWord ? unsigned(rect.x) % 64 : 0;
            const unsigned last = word == lastWord ? unsigned(rect.x + rect.width - 1) % 64 : 63;
            words[word] |= BitRange(first, last);
        }
    }
}

bool FontPackIndex::RowsOverlap(int x, int y, int width, int height) const
{
    // Every rectangle lies inside the block: only the part of the query inside it can meet one.
    const long long left = std::max(x, 0), top = std::max(y, 0);
    // Summed in 64 bits, so a large x plus width cannot overflow before it is clipped.
    const long long right = std::min((long long)x + width, (long long)m_BlockSize);
    const long long bottom = std::min((long long)y + height, (long long)m_BlockSize);
    if (left >= right || top >= bottom)
        return false;
    const unsigned firstWord = unsigned(left) / 64, lastWord = unsigned(right - 1) / 64;
    // When the span lies in one word this mask carries both ends, and lastMask is not used.
    const uint64_t firstMask = BitRange(unsigned(left) % 64, firstWord == lastWord ? unsigned(right - 1) % 64 : 63);
    const uint64_t lastMask = BitRange(0, unsigned(right - 1) % 64);
    for (long long row = top; row < bottom; ++row)
    {
        const uint64_t* words = &m_Rows[size_t(row) * m_WordsPerRow];
        if ((words[firstWord] & firstMask) != 0)
            return true;
        for (unsigned word = firstWord + 1; word < lastWord; ++word)
            if (words[word] != 0)
                return true;
        if (lastWord != firstWord && (words[lastWord] & lastMask) != 0)
            return true;
    }
    return false;
}

void FontPackIndex::CellRange(int start, int length, int& first, int& last) const
{
    // A rectangle of no extent still overlaps across its one edge, so it counts as one wide.
    first = std::min(std::max(start / m_CellSize, 0), int(kCells) - 1);
    last = std::min(std::max((start + std::max(length, 1) - 1) / m_CellSize, 0), int(kCells) - 1);
}

void FontPackIndex::IndexCells(const std::vector<FontPackRect>& rects)
{
    for (; m_CellsIndexed < rects.size(); ++m_CellsIndexed)
    {
        const FontPackRect& rect = rects[m_CellsIndexed];
        int firstX, lastX, firstY, lastY;
        CellRange(rect.x, rect.width, firstX, lastX);
        CellRange(rect.y, rect.height, firstY, lastY);
        for (int cy = firstY; cy <= lastY; ++cy)
            for (int cx = firstX; cx <= lastX; ++cx)
                m_Cells[cy * kCells + cx].push_back(int(m_CellsIndexed));
    }
}

bool FontPackIndex::CellsOverlap(int x, int y, int width, int height, const std::vector<FontPackRect>& rects) const
{
    int firstX, lastX, firstY, lastY;
    CellRange(x, width, firstX, lastX);
    CellRange(y, height, firstY, lastY);
    for (int cy = firstY; cy <= lastY; ++cy)
        for (int cx = firstX; cx <= lastX; ++cx)
            for (int index : m_Cells[cy * kCells + cx])
            {
                const FontPackRect& packed = rects[size_t(index)];
                // Strict comparisons: rectangles that merely touch do not overlap, yet one of
                // width 0 at x = 5 does meet a query covering 3 to 8.
                if (x < packed.x + packed.width && y < packed.y + packed.height && packed.x < x + width && packed.y < y + height)
                    return true;
            }
    return false;
}

bool FontPackIndex::Overlaps(int x, int y, int width, int height, const std::vector<FontPackRect>& rects, unsigned blockSize)
{
    if (!m_Started || blockSize != m_BlockSize || rects.size() < m_RowsIndexed || rects.size() < m_CellsIndexed)
        Restart(blockSize);
    for (; m_RowsHold && m_RowsIndexed < rects.size(); ++m_RowsIndexed)
        MarkRows(rects[m_RowsIndexed]);
    // A query of no extent covers no texel, so the bits would miss an overlap across its edge; it
    // goes to the cells.
    if (m_RowsHold && width > 0 && height > 0)
        return RowsOverlap(x, y, width, height);
    // The cells may lag far behind while the rows answer, and catch up here from the first
    // rectangle they lack.
    IndexCells(rects);
    return CellsOverlap(x, y, width, height, rects);
}
