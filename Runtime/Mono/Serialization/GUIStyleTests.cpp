// The native GUI style's transfers: its streamed bytes in both byte orders, its type tree, the
// remapping of its references and the safe read of stored layouts that lack members or store
// them with other types.

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Mono/Serialization/GUIStyle.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
GUIStyle MakeStyle()
{
    GUIStyle style;
    style.m_Name = "ab";
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        style.GetState(i).background.instanceID = 10 + i;
        style.GetState(i).textColor = ColorRGBAf(float(i), 0.5f, 0.25f, 1);
    }
    style.m_Border = RectOffset{1, 2, 3, 4};
    style.m_Margin = RectOffset{5, 6, 7, 8};
    style.m_Padding = RectOffset{9, 10, 11, 12};
    style.m_Overflow = RectOffset{-1, -2, -3, -4};
    style.m_Font.instanceID = 77;
    style.m_FontSize = 12;
    style.m_FontStyle = 2;
    style.m_Alignment = 4;
    style.m_WordWrap = true;
    style.m_TextClipping = 1;
    style.m_ImagePosition = 3;
    style.m_ContentOffset = Vector2f(1.5f, -2);
    style.m_FixedWidth = 64;
    style.m_FixedHeight = 32;
    style.m_StretchWidth = true;
    return style;
}

struct Bytes
{
    std::vector<uint8_t> data;
    template<class V>
    Bytes& Put(V value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        data.insert(data.end(), p, p + sizeof(V));
        return *this;
    }
    Bytes& Align()
    {
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
};

std::vector<uint8_t> ExpectedStream(const GUIStyle& style)
{
    Bytes b;
    b.Put(int32_t(style.m_Name.size()));
    for (char c : style.m_Name)
        b.Put(c);
    b.Align();
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        const GUIStyleState& state = style.GetState(i);
        b.Put(state.background.instanceID).Put(int64_t(0));
        b.Put(state.textColor.r).Put(state.textColor.g).Put(state.textColor.b).Put(state.textColor.a);
    }
    for (const RectOffset* offset : {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow})
        b.Put(offset->left).Put(offset->right).Put(offset->top).Put(offset->bottom);
    b.Put(style.m_Font.instanceID).Put(int64_t(0));
    b.Put(style.m_FontSize).Put(style.m_FontStyle).Put(style.m_Alignment);
    b.Put(uint8_t(style.m_WordWrap)).Put(uint8_t(style.m_RichText)).Align();
    b.Put(style.m_TextClipping).Put(style.m_ImagePosition);
    b.Put(style.m_ContentOffset.x).Put(style.m_ContentOffset.y);
    b.Put(style.m_FixedWidth).Put(style.m_FixedHeight);
    b.Put(uint8_t(style.m_StretchWidth)).Put(uint8_t(style.m_StretchHeight)).Align();
    return b.data;
}

std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
}

TEST(GUIStyleTest, AFreshStyleHasNoNameBlackOpaqueStatesAndZeroOffsets)
{
    const GUIStyle style;
    EXPECT_TRUE(style.m_Name.empty());
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        EXPECT_EQ(0, style.GetState(i).background.instanceID);
        EXPECT_EQ(ColorRGBAf(0, 0, 0, 1), style.GetState(i).textColor);
    }
    EXPECT_EQ(RectOffset(), style.m_Border);
    EXPECT_EQ(RectOffset(), style.m_Overflow);
    EXPECT_EQ(0, style.m_Font.instanceID);

    GUIStyle source = MakeStyle();
    source.m_ClipOffset = Vector2f(3, 4);
    GUIStyle copy(source);
    EXPECT_EQ(source, copy);
    GUIStyle assigned;
    assigned = source;
    EXPECT_EQ(source, assigned);
    EXPECT_EQ(Vector2f(3, 4), assigned.m_ClipOffset);
}

TEST(GUIStyleTest, TheStreamedFormFollowsTheStoredMemberOrderAndSkipsTheClipOffset)
{
    GUIStyle style = MakeStyle();
    style.m_ClipOffset = Vector2f(9, 9);
    const dynamic_array<uint8_t> bytes = WriteStreamed<0>(style);
    EXPECT_EQ(ExpectedStream(style), ToVector(bytes));

    GUIStyle read;
    EXPECT_EQ(bytes.size(), ReadStreamed<0>(bytes, read));
    style.m_ClipOffset = Vector2f(0, 0);
    EXPECT_EQ(style, read);

    // The byte-swapped form: every word reversed, read back to the same style.
    const dynamic_array<uint8_t> swapped = WriteStreamed<1>(style);
    ASSERT_EQ(bytes.size(), swapped.size());
    const uint8_t nameLength[] = {0, 0, 0, 2};
    EXPECT_EQ(0, std::memcmp(nameLength, swapped.data(), 4));
    const uint8_t fontSize[] = {0, 0, 0, 12};
    const size_t fontSizeAt = 8 + GUIStyle::kStateCount * 28 + 64 + 12;
    EXPECT_EQ(0, std::memcmp(fontSize, swapped.data() + fontSizeAt, 4));
    GUIStyle swappedRead;
    EXPECT_EQ(swapped.size(), ReadStreamed<1>(swapped, swappedRead));
    EXPECT_EQ(style, swappedRead);
}

TEST(GUIStyleTest, TheTypeTreeNamesEveryStoredMemberWithItsType)
{
    GUIStyle style;
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    proxy.Transfer(style, "Base");
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("GUIStyle", root.Type());
    std::vector<std::string> members;
    for (TypeTreeIterator it = root.Children(); !it.IsNull(); it = it.Next())
        members.push_back(std::string(it.Name()) + ":" + it.Type());
    const std::vector<std::string> expected = {
        "m_Name:string", "m_Normal:GUIStyleState", "m_Hover:GUIStyleState", "m_Active:GUIStyleState", "m_Focused:GUIStyleState",
        "m_OnNormal:GUIStyleState", "m_OnHover:GUIStyleState", "m_OnActive:GUIStyleState", "m_OnFocused:GUIStyleState",
        "m_Border:RectOffset", "m_Margin:RectOffset", "m_Padding:RectOffset", "m_Overflow:RectOffset", "m_Font:PPtr<Font>",
        "m_FontSize:int", "m_FontStyle:int", "m_Alignment:int", "m_WordWrap:bool", "m_RichText:bool", "m_TextClipping:int",
        "m_ImagePosition:int", "m_ContentOffset:Vector2f", "m_FixedWidth:float", "m_FixedHeight:float", "m_StretchWidth:bool",
        "m_StretchHeight:bool"};
    EXPECT_EQ(expected, members);

    const TypeTreeIterator normal = root.Children().Next();
    const TypeTreeIterator background = normal.Children();
    EXPECT_STREQ("m_Background", background.Name());
    EXPECT_STREQ("PPtr<Texture2D>", background.Type());
    const TypeTreeIterator color = background.Next();
    EXPECT_STREQ("m_TextColor", color.Name());
    EXPECT_STREQ("ColorRGBA", color.Type());
    int floats = 0;
    for (TypeTreeIterator it = color.Children(); !it.IsNull(); it = it.Next())
        floats += std::strcmp("float", it.Type()) == 0;
    EXPECT_EQ(4, floats);

    TypeTreeIterator border = root.Children();
    for (int i = 0; i < 9; ++i)
        border = border.Next();
    std::vector<std::string> offsets;
    for (TypeTreeIterator it = border.Children(); !it.IsNull(); it = it.Next())
    {
        offsets.push_back(std::string(it.Name()) + ":" + it.Type());
        EXPECT_EQ(4, it.GetNode().m_ByteSize);
    }
    EXPECT_EQ((std::vector<std::string>{"m_Left:int", "m_Right:int", "m_Top:int", "m_Bottom:int"}), offsets);
}

namespace
{
class OffsetIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        visited.push_back(oldInstanceID);
        return oldInstanceID + 1000;
    }
    std::vector<int32_t> visited;
};
}

TEST(GUIStyleTest, RemappingVisitsTheBackgroundsThenTheFontAndReplacesThemOnlyOnWriteBack)
{
    const std::vector<int32_t> expectedVisits = {10, 11, 12, 13, 14, 15, 16, 17, 77};
    for (int writeBack = 0; writeBack < 2; ++writeBack)
    {
        GUIStyle style = MakeStyle();
        OffsetIDs ids;
        RemapPPtrTransfer remap(kNoTransferInstructionFlags, writeBack != 0);
        remap.SetGenerateIDFunctor(&ids);
        remap.Transfer(style, "Base");
        EXPECT_EQ(expectedVisits, ids.visited);
        const int32_t added = writeBack ? 1000 : 0;
        for (int i = 0; i < GUIStyle::kStateCount; ++i)
            EXPECT_EQ(10 + i + added, style.GetState(i).background.instanceID);
        EXPECT_EQ(77 + added, style.m_Font.instanceID);
        EXPECT_EQ(12, style.m_FontSize);
    }
}

namespace
{
// Stored layouts of older styles, named "GUIStyle" in the stored tree.
struct OldState
{
    TextureReference background;
    static const char* GetTypeString() { return "OldStyleState"; }
    static bool MightContainPPtr()     { return true; }
    template<class T> void Transfer(T& transfer) { transfer.Transfer(background, "m_Background"); }
};

struct OldOffset
{
    int16_t left = 0;
    int32_t top = 0;
    static const char* GetTypeString() { return "RectOffset"; }
    static bool MightContainPPtr()     { return false; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(left, "m_Left");
        transfer.Transfer(top, "m_Top");
        transfer.Align();
    }
};

struct OldStyle
{
    TolvaStr name = "old";
    OldState hover;
    OldOffset padding;
    int16_t fontSize = -7;
    int32_t wordWrap = 5;
    float fixedWidth = 48;
    static const char* GetTypeString() { return "GUIStyle"; }
    static bool MightContainPPtr()     { return true; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        transfer.Transfer(hover, "m_Hover");
        transfer.Transfer(padding, "m_Padding");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Align();
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(fixedWidth, "m_FixedWidth");
    }
};

class GUIStyleSafeReadTest : public LogCapture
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
    template<int kSwap, class Stored>
    void StoreAndRead(Stored& stored, GUIStyle& target)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.Transfer(stored, "Base");
        const dynamic_array<uint8_t> bytes = WriteStreamed<kSwap>(stored);
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kSwap ? kConvertEndianess : kNoTransferInstructionFlags, kMemDefault)
            .InitRead(source, 0, bytes.size());
        reader.Transfer(target, "Base");
    }
};
}

TEST_F(GUIStyleSafeReadTest, ACurrentStyleReadsBackWhole)
{
    GUIStyle stored = MakeStyle();
    GUIStyle read;
    StoreAndRead<0>(stored, read);
    EXPECT_EQ(stored, read);
    GUIStyle swapped;
    StoreAndRead<1>(stored, swapped);
    EXPECT_EQ(stored, swapped);
}

TEST_F(GUIStyleSafeReadTest, PresentMembersAreReadAbsentOnesKeptAndOtherTypesConverted)
{
    for (int swap = 0; swap < 2; ++swap)
    {
        OldStyle old;
        old.hover.background.instanceID = 41;
        old.padding.left = -3;
        old.padding.top = 6;
        GUIStyle read = MakeStyle();
        read.m_WordWrap = false;
        if (swap)
            StoreAndRead<1>(old, read);
        else
            StoreAndRead<0>(old, read);
        const GUIStyle before = MakeStyle();
        struct Case
        {
            const char* what;
            bool holds;
        };
        const Case cases[] = {
            {"present string", read.m_Name == "old"},
            {"state under another type name", read.GetState(1).background.instanceID == 41},
            {"state member absent", read.GetState(1).textColor == before.GetState(1).textColor},
            {"state absent", read.GetState(0) == before.GetState(0) && read.GetState(7) == before.GetState(7)},
            {"offset member converted from int16", read.m_Padding.left == -3},
            {"offset member present", read.m_Padding.top == 6},
            {"offset members absent", read.m_Padding.right == before.m_Padding.right && read.m_Padding.bottom == before.m_Padding.bottom},
            {"int converted from int16", read.m_FontSize == -7},
            {"bool converted from int", read.m_WordWrap},
            {"float present", read.m_FixedWidth == 48},
            {"absent members kept", read.m_Border == before.m_Border && read.m_Font == before.m_Font &&
                                        read.m_FontStyle == before.m_FontStyle && read.m_ContentOffset == before.m_ContentOffset &&
                                        read.m_FixedHeight == before.m_FixedHeight && read.m_StretchWidth == before.m_StretchWidth},
        };
        for (const Case& c : cases)
            EXPECT_TRUE(c.holds) << c.what << (swap ? " (swapped)" : "");
    }
}
