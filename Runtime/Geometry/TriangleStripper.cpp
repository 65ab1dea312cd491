#include "Runtime/Geometry/TriangleStrips.h"

#include "Runtime/Geometry/RadixSort.h"
#include "Runtime/Geometry/TriangleAdjacency.h"

#include <algorithm>

namespace
{
// 32-bit values appended into blocks, the first of 4,096 bytes and each next twice the previous,
// so that growing never moves what is stored; Gather copies them into one buffer. The blocks are
// scratch of the stripping call.
class BlockArray
{
public:
    BlockArray()
    {
        for (dynamic_array<uint32_t>& block : m_Blocks)
            dynamic_array<uint32_t>(kMemTempAlloc).swap(block);
    }
    void Add(uint32_t value)
    {
        if (m_BlockCount == 0 || m_Blocks[m_BlockCount - 1].size() == m_BlockCapacity)
        {
            m_BlockCapacity = m_BlockCount == 0 ? kFirstBlockValues : m_BlockCapacity * 2;
            m_Blocks[m_BlockCount++].reserve(m_BlockCapacity);
        }
        m_Blocks[m_BlockCount - 1].push_back(value);
        ++m_Size;
    }
    // all values in order, in an array allocated with label
    dynamic_array<uint32_t> Gather(MemLabelId label) const
    {
        dynamic_array<uint32_t> all(label);
        all.reserve(m_Size);
        for (size_t b = 0; b < m_BlockCount; ++b)
            all.insert(all.end(), m_Blocks[b].begin(), m_Blocks[b].end());
        return all;
    }

private:
    static constexpr size_t kFirstBlockValues = 4096 / sizeof(uint32_t);
    // Doubling blocks from 1,024 values: 22 of them hold more than an array's 32-bit size.
    static constexpr size_t kMaxBlocks = 22;
    dynamic_array<uint32_t> m_Blocks[kMaxBlocks];
    size_t m_BlockCount = 0;
    size_t m_BlockCapacity = 0;
    size_t m_Size = 0;
};

// Cuts a triangle list into strips, each grown greedily from the least connected triangle left,
// then joins them into one strip through degenerate triangles.
class TriangleStripper
{
public:
    explicit TriangleStripper(const TriangleAdjacency& adjacency);
    void Run();                                         // every triangle into exactly one strip
    void Join(dynamic_array<uint32_t>& strip) const;    // all strips as one, in strip's label

private:
    // One candidate strip: its vertices, the triangles it covers in strip order, its length in
    // vertices and the length of its forward walk.
    struct Candidate
    {
        dynamic_array<uint32_t> vertices{kMemTempAlloc};
        dynamic_array<uint32_t> triangles{kMemTempAlloc};
        uint32_t length;
        uint32_t forwardLength;
    };

    void BuildBestStrip(uint32_t triangle);
    void TryStrip(uint32_t triangle, uint32_t oldest, uint32_t middle, Candidate& candidate);
    uint32_t Walk(uint32_t triangle, uint32_t oldest, uint32_t middle, bool odd, uint32_t* vertices, uint32_t* triangles);

    const dynamic_array<AdjacentTriangle>& m_Triangles;
    dynamic_array<uint8_t> m_Done;
    Candidate m_Candidates[3];
    BlockArray m_StripLengths;
    BlockArray m_StripVertices;
    uint32_t m_StripCount = 0;
};

TriangleStripper::TriangleStripper(const TriangleAdjacency& adjacency)
    : m_Triangles(adjacency.GetTriangles()), m_Done(kMemTempAlloc)
{
    m_Done.resize_initialized(m_Triangles.size(), 0);
    // A strip covers at most every triangle: two vertices more, and one for restoring its winding.
    const size_t count = m_Triangles.size();
    for (Candidate& candidate : m_Candidates)
    {
        candidate.vertices.resize_uninitialized(count + 3);
        candidate.triangles.resize_uninitialized(count);
    }
}

void TriangleStripper::Run()
{
    const uint32_t count = uint32_t(m_Triangles.size());
    dynamic_array<int32_t> degrees(count, kMemTempAlloc);
    for (uint32_t t = 0; t < count; ++t)
        degrees[t] = m_Triangles[t].GetDegree();
    RadixSorter sorter(kMemTempAlloc);
    const uint32_t* order = sorter.Sort(degrees.data(), count).GetRanks();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!m_Done[order[i]])
            BuildBestStrip(order[i]);
    }
}

uint32_t TriangleStripper::Walk(uint32_t triangle, uint32_t oldest, uint32_t middle, bool odd, uint32_t* vertices, uint32_t* triangles)
{
    uint32_t length = 2;
    vertices[0] = oldest;
    vertices[1] = middle;
    for (;;)
    {
        const AdjacentTriangle& current = m_Triangles[triangle];
        const uint32_t newest = current.OppositeVertex(oldest, middle);
        vertices[length++] = newest;
        *triangles++ = triangle;
        m_Done[triangle] = 1;

        // Continue across edge {middle, newest} into a free neighbour wound the way the strip needs.
        const int edge = current.FindEdge(middle, newest);
        if (edge < 0 || current.links[edge] == AdjacentTriangle::kNoNeighbour)
            break;
        const uint32_t next = current.links[edge] & AdjacentTriangle::kTriangleBits;
        odd = !odd;
        const bool wound = odd ? m_Triangles[next].HasDirectedEdge(newest, middle) : m_Triangles[next].HasDirectedEdge(middle, newest);
        if (m_Done[next] || !wound)
            break;
        triangle = next;
        oldest = middle;
        middle = newest;
    }
    return length;
}

void TriangleStripper::TryStrip(uint32_t triangle, uint32_t oldest, uint32_t middle, Candidate& candidate)
{
    uint32_t* vertices = candidate.vertices.data();
    uint32_t* triangles = candidate.triangles.data();
    const uint32_t forward = Walk(triangle, oldest, middle, false, vertices, triangles);
    std::reverse(vertices, vertices + forward);
    std::reverse(triangles, triangles + forward - 2);
    // The reversed strip ends with the start triangle: walk on from it the other way.
    const uint32_t backward = Walk(triangle, vertices[forward - 3], vertices[forward - 2], true, vertices + forward - 3, triangles + forward - 3);
    candidate.length = forward - 3 + backward;
    candidate.forwardLength = forward;
    // The walks marked only this candidate's triangles; the next candidate starts afresh.
    for (uint32_t i = 0; i + 2 < candidate.length; ++i)
        m_Done[triangles[i]] = 0;
}

void TriangleStripper::BuildBestStrip(uint32_t triangle)
{
    const uint32_t* v = m_Triangles[triangle].vertices;
    TryStrip(triangle, v[0], v[1], m_Candidates[0]);
    TryStrip(triangle, v[2], v[0], m_Candidates[1]);
    TryStrip(triangle, v[1], v[2], m_Candidates[2]);
    Candidate* best = &m_Candidates[0];
    for (Candidate& candidate : m_Candidates)
    {
        if (candidate.length > best->length)
            best = &candidate;
    }

    uint32_t length = best->length;
    for (uint32_t i = 0; i + 2 < length; ++i)
        m_Done[best->triangles[i]] = 1;

    // A forward walk of odd length leaves the start triangle wound backwards: restore it.
    uint32_t* vertices = best->vertices.data();
    if (best->forwardLength & 1)
    {
        if (length == 3 || length == 4)
            std::swap(vertices[1], vertices[2]);
        else
        {
            std::reverse(vertices, vertices + length);
            if ((length - best->forwardLength) & 1)
            {
                std::copy_backward(vertices, vertices + length, vertices + length + 1);
                ++length;
            }
        }
    }
    for (uint32_t i = 0; i < length; ++i)
        m_StripVertices.Add(vertices[i]);
    m_StripLengths.Add(length);
    ++m_StripCount;
}

void TriangleStripper::Join(dynamic_array<uint32_t>& strip) const
{
    const dynamic_array<uint32_t> lengths = m_StripLengths.Gather(kMemTempAlloc);
    const dynamic_array<uint32_t> vertices = m_StripVertices.Gather(kMemTempAlloc);
    dynamic_array<uint32_t> joined(kMemTempAlloc);
    joined.reserve(vertices.size() + 3 * size_t(m_StripCount));
    const uint32_t* run = vertices.data();
    for (uint32_t s = 0; s < m_StripCount; ++s)
    {
        uint32_t length = lengths[s];
        if (s > 0)
        {
            // Two repeated vertices bridge the runs; an odd total would flip the next run's winding.
            joined.push_back(joined.back());
            joined.push_back(run[0]);
            if (joined.size() & 1)
            {
                if (run[1] == run[0])
                {
                    ++run;
                    --length;
                }
                else
                    joined.push_back(run[0]);
            }
        }
        joined.insert(joined.end(), run, run + length);
        run += length;
    }
    // The caller's strip gets exactly the joined length as its capacity.
    dynamic_array<uint32_t>(joined, strip.get_label()).swap(strip);
}
}

bool Stripify(const uint32_t* indices, size_t count, dynamic_array<uint32_t>& strip)
{
    strip.clear();
    TriangleAdjacency adjacency(kMemTempAlloc);
    if (count < 3 || !adjacency.Build(indices, count))
        return false;
    TriangleStripper stripper(adjacency);
    stripper.Run();
    stripper.Join(strip);
    return true;
}
