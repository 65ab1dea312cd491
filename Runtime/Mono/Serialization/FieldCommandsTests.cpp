// The scalar and inline engine-value commands over plain memory, for every transfer kind: what
// each writes, reads back (in both byte orders), declares and reads by name. The memory stands in
// for a managed object; fields lie at the offsets the argument blocks give.

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Mono/Serialization/EngineValueFields.h"
#include "Runtime/Mono/Serialization/FieldCommands.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct CommandSet
{
    SerializationCommandFunction read, readSwapped, write, safe, proxy;
};

template<class V>
struct ScalarOf
{
    template<class T> static void Run(const SerializationCommandArgs& a, CommandContext& c) { ScalarCommand<T, V>(a, c); }
};
template<class F>
struct InlineOf
{
    template<class T> static void Run(const SerializationCommandArgs& a, CommandContext& c) { InlineValueCommand<T, F>(a, c); }
};

template<class C>
CommandSet MakeSet()
{
    return {&C::template Run<StreamedBinaryRead<0>>, &C::template Run<StreamedBinaryRead<1>>,
            &C::template Run<StreamedBinaryWrite<0>>, &C::template Run<SafeBinaryRead>, &C::template Run<ProxyTransfer>};
}

const int32_t kFieldOffset = 8;
const int32_t kSentinelOffset = 96;
const int32_t kSentinel = 0x01020304;

enum Kind { kRead, kReadSwapped, kWrite, kSafe, kProxy };

// Plain memory with a list of two commands: the field under test at kFieldOffset, then an int
// named "after" at kSentinelOffset that shows where the field's bytes end.
struct CommandObject
{
    uint8_t memory[128];
    std::vector<SerializationCommand> commands;

    static const char* GetTypeString() { return "TestScript"; }
    template<class T>
    void Transfer(T& transfer)
    {
        CommandCursor cursor = MakeCommandCursor(commands.data(), commands.size());
        RunSerializationCommands(cursor, &transfer, TransferTarget{1, memory, nullptr});
    }
};

SerializationCommand MakeCommand(SerializationCommandFunction function, const char* name, int32_t offset, uint32_t metaFlags = 0)
{
    SerializationCommand command;
    std::memset(&command, 0, sizeof(command));
    command.function = function;
    command.args.name = name;
    command.args.offset = offset;
    command.args.metaFlags = metaFlags;
    return command;
}

CommandObject MakeObject(const CommandSet& set, Kind kind, const std::vector<uint8_t>& value)
{
    const CommandSet sentinel = MakeSet<ScalarOf<int32_t>>();
    const SerializationCommandFunction CommandSet::*member[] = {&CommandSet::read, &CommandSet::readSwapped,
                                                                &CommandSet::write, &CommandSet::safe, &CommandSet::proxy};
    CommandObject object;
    std::memset(object.memory, 0, sizeof(object.memory));
    std::copy(value.begin(), value.end(), object.memory + kFieldOffset);
    std::memcpy(object.memory + kSentinelOffset, &kSentinel, 4);
    object.commands.push_back(MakeCommand(set.*member[kind], "value", kFieldOffset, 0x800));
    object.commands.push_back(MakeCommand(sentinel.*member[kind], "after", kSentinelOffset));
    return object;
}

struct ValueCase
{
    const char* label;
    CommandSet commands;
    std::vector<uint8_t> value;     // the field's memory
    int swapUnit;                   // bytes per swapped word in a byte-swapped stream (0: kept)
    const char* typeName;           // under the safe reader and the type-tree builder
    int32_t byteSize;
    bool aligned;                   // followed by alignment to 4 bytes
};

std::vector<uint8_t> Counting(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(0x11 + i * 3);
    return bytes;
}

std::vector<ValueCase> ValueCases()
{
    return {
        {"uint8", MakeSet<ScalarOf<uint8_t>>(), {0xAB}, 1, "UInt8", 1, true},
        {"int8", MakeSet<ScalarOf<int8_t>>(), {0x80}, 1, "SInt8", 1, true},
        {"uint16", MakeSet<ScalarOf<uint16_t>>(), {0x34, 0x12}, 2, "UInt16", 2, true},
        {"int16", MakeSet<ScalarOf<int16_t>>(), {0xFE, 0xFF}, 2, "SInt16", 2, true},
        {"int32", MakeSet<ScalarOf<int32_t>>(), Counting(4), 4, "int", 4, false},
        {"uint32", MakeSet<ScalarOf<uint32_t>>(), Counting(4), 4, "unsigned int", 4, false},
        {"int64", MakeSet<ScalarOf<int64_t>>(), Counting(8), 8, "SInt64", 8, false},
        {"uint64", MakeSet<ScalarOf<uint64_t>>(), Counting(8), 8, "UInt64", 8, false},
        {"float", MakeSet<ScalarOf<float>>(), {0x00, 0x00, 0xC0, 0x3F}, 4, "float", 4, false},
        {"double", MakeSet<ScalarOf<double>>(), {0, 0, 0, 0, 0, 0, 0x04, 0x40}, 8, "double", 8, false},
        {"Vector3", MakeSet<InlineOf<Vector3Field>>(), Counting(12), 4, "Vector3f", 12, false},
        {"Vector2", MakeSet<InlineOf<Vector2Field>>(), Counting(8), 4, "Vector2f", 8, false},
        {"Vector4", MakeSet<InlineOf<Vector4Field>>(), Counting(16), 4, "Vector4f", 16, false},
        {"Rect", MakeSet<InlineOf<RectField>>(), Counting(16), 4, "Rectf", 16, false},
        {"Quaternion", MakeSet<InlineOf<QuaternionField>>(), Counting(16), 4, "Quaternionf", 16, false},
        {"Bounds", MakeSet<InlineOf<BoundsField>>(), Counting(24), 4, "AABB", 24, false},
        {"Color", MakeSet<InlineOf<ColorField>>(), Counting(16), 4, "ColorRGBA", 16, false},
        {"Color32", MakeSet<InlineOf<Color32Field>>(), {0x10, 0x20, 0x30, 0x40}, 0, "ColorRGBA", 4, false},
        {"LayerMask", MakeSet<InlineOf<LayerMaskField>>(), Counting(4), 4, "BitField", 4, false},
    };
}

std::vector<uint8_t> Swapped(const std::vector<uint8_t>& bytes, int unit)
{
    std::vector<uint8_t> swapped = bytes;
    if (unit > 1)
        for (size_t i = 0; i + unit <= swapped.size(); i += unit)
            std::reverse(swapped.begin() + i, swapped.begin() + i + unit);
    return swapped;
}

dynamic_array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> array;
    for (uint8_t b : bytes)
        array.push_back(b);
    return array;
}

std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The stream of a case: the value's bytes, padding to 4 when aligned, then the sentinel.
std::vector<uint8_t> ExpectedStream(const ValueCase& c, bool swapped)
{
    std::vector<uint8_t> stream = swapped ? Swapped(c.value, c.swapUnit) : c.value;
    while (c.aligned && stream.size() % 4 != 0)
        stream.push_back(0);
    const uint8_t sentinel[4] = {0x04, 0x03, 0x02, 0x01};
    for (int i = 0; i < 4; ++i)
        stream.push_back(swapped ? sentinel[3 - i] : sentinel[i]);
    return stream;
}

std::vector<uint8_t> FieldBytes(const CommandObject& object, size_t count)
{
    return std::vector<uint8_t>(object.memory + kFieldOffset, object.memory + kFieldOffset + count);
}

class FieldCommandsTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        RegisterBuiltinSafeBinaryReadConverters();
    }
    void TearDown() override
    {
        SafeBinaryRead::CleanupConverterTable();
        LogCapture::TearDown();
    }

    // The tree the type-tree commands declare for the case.
    static TypeTree Declare(CommandObject& object)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(object, "Base");
        return tree;
    }
    static void SafeRead(const TypeTree& tree, const dynamic_array<uint8_t>& bytes, CommandObject& object,
                         TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), flags, kMemDefault).InitRead(source, 0, bytes.size());
        reader.Transfer(object, "Base");
    }
};

TEST_F(FieldCommandsTest, StreamedWriterWritesTheFieldBytesPaddedAfterSmallValues)
{
    for (const ValueCase& c : ValueCases())
    {
        CommandObject object = MakeObject(c.commands, kWrite, c.value);
        EXPECT_EQ(ExpectedStream(c, false), ToVector(WriteStreamed<0>(object))) << c.label;
    }
}

TEST_F(FieldCommandsTest, StreamedReadersFillTheFieldInBothByteOrders)
{
    for (const ValueCase& c : ValueCases())
    {
        for (int swapped = 0; swapped < 2; ++swapped)
        {
            CommandObject object = MakeObject(c.commands, swapped ? kReadSwapped : kRead, std::vector<uint8_t>(c.value.size()));
            std::memset(object.memory + kSentinelOffset, 0, 4);
            const dynamic_array<uint8_t> stream = ToArray(ExpectedStream(c, swapped != 0));
            const size_t end = swapped ? ReadStreamed<1>(stream, object) : ReadStreamed<0>(stream, object);
            EXPECT_EQ(c.value, FieldBytes(object, c.value.size())) << c.label << " swapped " << swapped;
            int32_t after = 0;
            std::memcpy(&after, object.memory + kSentinelOffset, 4);
            EXPECT_EQ(kSentinel, after) << c.label << " swapped " << swapped;
            EXPECT_EQ(stream.size(), end) << c.label;
        }
    }
}

TEST_F(FieldCommandsTest, TypeTreeNamesSizesAndAlignsEachField)
{
    for (const ValueCase& c : ValueCases())
    {
        CommandObject object = MakeObject(c.commands, kProxy, c.value);
        const TypeTree tree = Declare(object);
        const TypeTreeIterator field = tree.Root().Children();
        ASSERT_FALSE(field.IsNull()) << c.label;
        EXPECT_STREQ("value", field.Name()) << c.label;
        EXPECT_STREQ(c.typeName, field.Type()) << c.label;
        EXPECT_EQ(c.byteSize, field.GetNode().m_ByteSize) << c.label;
        EXPECT_EQ(c.aligned, (field.GetNode().m_MetaFlag & kAlignBytesFlag) != 0) << c.label;
        EXPECT_NE(0u, field.GetNode().m_MetaFlag & 0x800) << c.label;
        EXPECT_STREQ("after", field.Next().Name()) << c.label;
    }
}

TEST_F(FieldCommandsTest, SafeReaderReadsPresentFieldsAndKeepsAbsentOnes)
{
    for (const ValueCase& c : ValueCases())
    {
        for (int swapped = 0; swapped < 2; ++swapped)
        {
            CommandObject declared = MakeObject(c.commands, kProxy, c.value);
            const TypeTree tree = Declare(declared);
            CommandObject read = MakeObject(c.commands, kSafe, std::vector<uint8_t>(c.value.size()));
            SafeRead(tree, ToArray(ExpectedStream(c, swapped != 0)), read, swapped ? kConvertEndianess : kNoTransferInstructionFlags);
            EXPECT_EQ(c.value, FieldBytes(read, c.value.size())) << c.label << " swapped " << swapped;
        }

        // A stored object without the field: the field keeps its value.
        CommandObject onlyAfter = MakeObject(c.commands, kProxy, c.value);
        onlyAfter.commands.erase(onlyAfter.commands.begin());
        const TypeTree tree = Declare(onlyAfter);
        const std::vector<uint8_t> kept(c.value.size(), 0x5A);
        CommandObject read = MakeObject(c.commands, kSafe, kept);
        SafeRead(tree, ToArray({0x04, 0x03, 0x02, 0x01}), read);
        EXPECT_EQ(kept, FieldBytes(read, kept.size())) << c.label;
    }
}

TEST_F(FieldCommandsTest, SafeReaderConvertsAStoredValueOfAnotherType)
{
    const CommandSet ints = MakeSet<ScalarOf<int32_t>>();
    const int32_t stored = -7;
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &stored, 4);
    CommandObject declared = MakeObject(ints, kProxy, bytes);
    const TypeTree tree = Declare(declared);
    dynamic_array<uint8_t> stream = ToArray(bytes);
    for (uint8_t b : {0x04, 0x03, 0x02, 0x01})
        stream.push_back(b);

    CommandObject read = MakeObject(MakeSet<ScalarOf<float>>(), kSafe, std::vector<uint8_t>(4));
    SafeRead(tree, stream, read);
    float value = 0;
    std::memcpy(&value, read.memory + kFieldOffset, 4);
    EXPECT_EQ(-7.0f, value);
}

TEST_F(FieldCommandsTest, MatrixIsWrittenRowByRowFromColumnMajorMemory)
{
    float columns[16];
    for (int i = 0; i < 16; ++i)
        columns[i] = float(i);
    std::vector<uint8_t> memory(64);
    std::memcpy(memory.data(), columns, 64);
    CommandObject object = MakeObject(MakeSet<InlineOf<Matrix4x4Field>>(), kWrite, memory);
    const dynamic_array<uint8_t> stream = WriteStreamed<0>(object);
    ASSERT_EQ(68u, stream.size());
    float written[16];
    std::memcpy(written, stream.data(), 64);
    // Element (row, column) lies at column * 4 + row in memory.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(float(column * 4 + row), written[row * 4 + column]) << row << "," << column;

    CommandObject read = MakeObject(MakeSet<InlineOf<Matrix4x4Field>>(), kRead, std::vector<uint8_t>(64));
    ReadStreamed<0>(stream, read);
    EXPECT_EQ(memory, FieldBytes(read, 64));
}

TEST_F(FieldCommandsTest, ReferenceTypeNamesCarryTheClassName)
{
    EXPECT_STREQ("PPtr<$>", MakePPtrTypeName(nullptr, nullptr));
    char buffer[128];
    EXPECT_STREQ("PPtr<$>", MakePPtrTypeName(&buffer, nullptr));
}
}
