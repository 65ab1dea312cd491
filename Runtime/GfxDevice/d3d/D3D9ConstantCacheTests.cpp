/*
 * Checks which ranges the constant cache queues and which uploads reach the test device. Ranges
 * gives pairs of first and end, one past the last register, while Sent gives first and count, so a
 * pending {4, 6} is sent as {4, 2}.
 */
#include "Runtime/GfxDevice/d3d/D3D9ConstantCache.h"

#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

#include <utility>
#include <vector>

namespace
{
class D3D9ConstantCacheTest : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        UseMachine("default");
        CreateDevice();
    }
    static std::vector<std::pair<int, int>> Ranges(const D3D9ConstantCache& cache)
    {
        std::vector<std::pair<int, int>> ranges;
        for (const D3D9ConstantCache::Range& range : cache.Pending())
            ranges.emplace_back(range.first, range.end);
        return ranges;
    }
    static std::vector<std::pair<UINT, UINT>> Sent(const std::vector<SoftwareD3D9ConstantUpload>& uploads)
    {
        std::vector<std::pair<UINT, UINT>> sent;
        for (const SoftwareD3D9ConstantUpload& upload : uploads)
            sent.emplace_back(upload.first, upload.count);
        return sent;
    }
    const float m_A[4] = {1, 2, 3, 4};
    const float m_B[4] = {5, 6, 7, 8};
};

TEST_F(D3D9ConstantCacheTest, AdjacentRegistersMergeOnlyInRisingOrder)
{
    D3D9ConstantCache cache;
    cache.SetConstantF(4, m_A, 1);
    // Register 5 begins at the end of the pending range {4, 5}, which grows to {4, 6}.
    cache.SetConstantF(5, m_B, 1);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 6}}), Ranges(cache));
    cache.Flush(m_Device, D3D9ConstantCache::kVertex);
    EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{4, 2}}), Sent(Record().vertexConstants));
    EXPECT_TRUE(Record().pixelConstants.empty());

    D3D9ConstantCache reversed;
    reversed.SetConstantF(5, m_A, 1);
    // Merging looks just at the end of the last range, so register 4, which lies before it, gets a
    // range of its own.
    reversed.SetConstantF(4, m_B, 1);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 6}, {4, 5}}), Ranges(reversed));
    reversed.Flush(m_Device, D3D9ConstantCache::kPixel);
    EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{5, 1}, {4, 1}}), Sent(Record().pixelConstants));
}

TEST_F(D3D9ConstantCacheTest, RepeatedSingleRegisterSendsNothingButARangeAlwaysMarks)
{
    D3D9ConstantCache cache;
    cache.SetConstantF(7, m_A, 1);
    cache.Flush(m_Device, D3D9ConstantCache::kVertex);
    // The register is known and holds the same four floats, so the write ends at the compare.
    cache.SetConstantF(7, m_A, 1);
    EXPECT_TRUE(cache.Pending().empty());
    cache.SetConstantF(7, m_B, 1);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{7, 8}}), Ranges(cache));
    cache.Flush(m_Device, D3D9ConstantCache::kVertex);

    const float matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 9, 9, 9, 9};
    cache.SetConstantF(7, matrix, 4);
    cache.Flush(m_Device, D3D9ConstantCache::kVertex);
    // The repeat is marked again although nothing changed, because the compare is made for single
    // registers only.
    cache.SetConstantF(7, matrix, 4);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{7, 11}}), Ranges(cache));
    // A value written while its register is pending is the one sent.
    cache.SetConstantF(8, m_A, 1);
    // Register 8 already lies inside {7, 11}, so no range is added.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{7, 11}}), Ranges(cache));
    cache.Flush(m_Device, D3D9ConstantCache::kVertex);
    // The uploads of all four flushes add up in the record: the single register twice, then the
    // four-register range twice.
    EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{{7, 1}, {7, 1}, {7, 4}, {7, 4}}), Sent(Record().vertexConstants));
}

TEST_F(D3D9ConstantCacheTest, RegistersOutsideTheFileAreRefusedWithAnError)
{
    D3D9ConstantCache cache;
    const float many[8] = {};
    // One register is left from 255, so a count of 2 is refused whole.
    cache.SetConstantF(255, many, 2);
    cache.SetConstantF(-1, many, 1);
    EXPECT_TRUE(cache.Pending().empty());
    EXPECT_EQ(2u, Errors().size());
    // The last register by itself is still in range; its end is 256.
    cache.SetConstantF(255, many, 1);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{255, 256}}), Ranges(cache));
}
}
