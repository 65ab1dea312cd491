#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records every field a Transfer function visits: its path, type, meta flags (inherited from the
// parent node, as the type-tree builder does) and value; in reading mode it also replaces values
// from a queue, as a reader would.
class RecordingTransfer
{
public:
    struct Field
    {
        std::string path;
        std::string type;
        int flags;
        double value;
    };

    std::vector<Field> fields;
    std::vector<double> valuesToRead;

    void AddMetaFlag(int flag) { m_NodeFlags.back() |= flag; fields[m_NodeIndex.back()].flags |= flag; }

    void Transfer(float& data, const char* name, int flags = kNoTransferFlags) { Leaf(data, name, "float", flags); }
    void Transfer(int& data, const char* name, int flags = kNoTransferFlags) { Leaf(data, name, "int", flags); }
    void Transfer(uint8_t& data, const char* name, int flags = kNoTransferFlags) { Leaf(data, name, "UInt8", flags); }

    template<class T>
    void Transfer(T& data, const char* name, int flags = kNoTransferFlags)
    {
        Begin(name, T::GetTypeString(), flags, 0);
        data.Transfer(*this);
        End();
    }

private:
    std::vector<int> m_NodeFlags{0};
    std::vector<size_t> m_NodeIndex{0};
    std::vector<std::string> m_Path{""};

    void Begin(const char* name, const char* type, int flags, double value)
    {
        const int inherited = flags | m_NodeFlags.back();
        std::string path = m_Path.back().empty() ? name : m_Path.back() + "." + name;
        fields.push_back({path, type, inherited, value});
        m_NodeFlags.push_back(inherited);
        m_NodeIndex.push_back(fields.size() - 1);
        m_Path.push_back(path);
    }
    void End()
    {
        m_NodeFlags.pop_back();
        m_NodeIndex.pop_back();
        m_Path.pop_back();
    }
    template<class T>
    void Leaf(T& data, const char* name, const char* type, int flags)
    {
        Begin(name, type, flags, double(data));
        End();
        if (!valuesToRead.empty())
        {
            data = T(valuesToRead.front());
            valuesToRead.erase(valuesToRead.begin());
        }
    }
};

template<class T>
std::vector<RecordingTransfer::Field> Record(T& value, std::vector<double> reads = {})
{
    RecordingTransfer transfer;
    transfer.valuesToRead = reads;
    transfer.Transfer(value, "v");
    return transfer.fields;
}

TEST(Transfer, Vector3fMarksItsNodeCompactAndVisitsXYZ)
{
    Vector3f v(1, 2, 3);
    const auto fields = Record(v);
    ASSERT_EQ(4u, fields.size());
    EXPECT_EQ("v", fields[0].path);
    EXPECT_EQ("Vector3f", fields[0].type);
    EXPECT_EQ(0x200000, fields[0].flags);
    const char* names[] = {"v.x", "v.y", "v.z"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(names[i], fields[i + 1].path);
        EXPECT_EQ("float", fields[i + 1].type);
        EXPECT_EQ(0x200000, fields[i + 1].flags);   // inherited from the vector's node
        EXPECT_EQ(i + 1, fields[i + 1].value);
    }
}

TEST(Transfer, ReadsReplaceComponentsInOrder)
{
    Vector3f v(0, 0, 0);
    Record(v, {7, 8, 9});
    EXPECT_EQ(Vector3f(7, 8, 9), v);
    Quaternionf q(0, 0, 0, 0);
    Record(q, {1, 2, 3, 4});
    EXPECT_EQ(Quaternionf(1, 2, 3, 4), q);
}

TEST(Transfer, ValueTypesDeclareTheirFields)
{
    struct Case
    {
        std::vector<RecordingTransfer::Field> fields;
        const char* type;
        std::vector<std::string> names;
        const char* leafType;
    };
    Vector2f v2(1, 2);
    Vector4f v4(1, 2, 3, 4);
    Quaternionf q(1, 2, 3, 4);
    ColorRGBAf cf(1, 2, 3, 4);
    ColorRGBA32 c32(1, 2, 3, 4);
    Rectf rf(1, 2, 3, 4);
    RectInt ri(1, 2, 3, 4);
    const Case cases[] = {
        {Record(v2), "Vector2f", {"x", "y"}, "float"},
        {Record(v4), "Vector4f", {"x", "y", "z", "w"}, "float"},
        {Record(q), "Quaternionf", {"x", "y", "z", "w"}, "float"},
        {Record(cf), "ColorRGBAf", {"r", "g", "b", "a"}, "float"},
        {Record(c32), "ColorRGBA32", {"r", "g", "b", "a"}, "UInt8"},
        {Record(rf), "Rectf", {"x", "y", "width", "height"}, "float"},
        {Record(ri), "RectInt", {"x", "y", "width", "height"}, "int"},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(c.names.size() + 1, c.fields.size()) << c.type;
        EXPECT_EQ(c.type, c.fields[0].type);
        EXPECT_EQ(0, c.fields[0].flags) << c.type;
        for (size_t i = 0; i < c.names.size(); ++i)
        {
            EXPECT_EQ("v." + c.names[i], c.fields[i + 1].path) << c.type;
            EXPECT_EQ(c.leafType, c.fields[i + 1].type) << c.type;
            EXPECT_EQ(double(i + 1), c.fields[i + 1].value) << c.type;
        }
    }
}

TEST(Transfer, MatricesVisitElementsRowByRow)
{
    float data[16];
    for (int i = 0; i < 16; ++i)
        data[i] = float(i);
    Matrix4x4f m(data);
    const auto fields = Record(m);
    ASSERT_EQ(17u, fields.size());
    EXPECT_EQ("Matrix4x4f", fields[0].type);
    EXPECT_EQ("v.e01", fields[2].path);
    EXPECT_EQ(4.0, fields[2].value);   // row 0, column 1
    EXPECT_EQ("v.e10", fields[5].path);
    EXPECT_EQ(1.0, fields[5].value);

    Matrix3x3f m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const auto fields3 = Record(m3);
    ASSERT_EQ(10u, fields3.size());
    EXPECT_EQ("Matrix3x3f", fields3[0].type);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(double(i + 1), fields3[i + 1].value);
    EXPECT_EQ("v.e22", fields3[9].path);
}
}
