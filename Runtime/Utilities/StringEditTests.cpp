#include "Runtime/Utilities/StringEdit.h"

#include <gtest/gtest.h>

using Parts = std::vector<TolvaStr>;

TEST(StringEdit, AppendAndJoin)
{
    EXPECT_EQ("abcd", Append("ab", "cd"));
    EXPECT_EQ("abcd", Append(TolvaStr("abc"), "d"));
    EXPECT_EQ("a/b", JoinWithSeparator("a", "/", "b"));
    EXPECT_EQ("a", JoinWithSeparator("a", "/", ""));
    EXPECT_EQ("b", JoinWithSeparator("", "/", "b"));
}

TEST(StringEdit, TrimRemovesTheSetAtBothEnds)
{
    EXPECT_EQ("a b", Trim("  a b\t\n", " \t\n"));
    EXPECT_EQ("", Trim(" \t \t", " \t"));
    EXPECT_EQ("", Trim("", " "));
    EXPECT_EQ("abc", Trim("abc", " "));
}

TEST(StringEdit, SplitSkipsEmptyPartsAndHonoursTheLimit)
{
    struct Case { const char* text; int limit; Parts parts; };
    const Case cases[] = {
        {"Adjacent;;separators", 0, {"Adjacent", "separators"}},
        {";StartWithSeparator", 0, {"StartWithSeparator"}},
        {"EndWithSeparator;", 0, {"EndWithSeparator"}},
        {";;;", 0, {}},
        {"a;b;c", 1, {"a;b;c"}},
        {"a;b;c", 2, {"a", "b;c"}},
        {"a;;b;c", 2, {"a", ";b;c"}},
    };
    for (const Case& c : cases)
    {
        Parts parts;
        Split(c.text, ';', parts, c.limit);
        EXPECT_EQ(c.parts, parts) << c.text << " limit " << c.limit;
    }

    Parts set;
    Split("Normal;string/split", ";/", set);
    EXPECT_EQ((Parts{"Normal", "string", "split"}), set);

    Parts limited{"kept"};
    Split("a b c d e", ' ', limited, 4);
    EXPECT_EQ((Parts{"kept", "a", "b", "c", "d e"}), limited) << "parts are appended to the list";
}

TEST(StringEdit, ReplaceStringResumesAfterTheReplacement)
{
    struct Case { const char* text; const char* find; const char* replacement; const char* result; };
    const Case cases[] = {
        {"a\r\nb\r\n", "\r\n", "\n", "a\nb\n"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abc", "", "x", "abc"},
        {"xyx", "x", "", "y"},
    };
    for (const Case& c : cases)
    {
        TolvaStr text = c.text;
        ReplaceString(text, c.find, c.replacement);
        EXPECT_EQ(c.result, text);
    }
}

TEST(StringEdit, EncodeAndDecodeNewlines)
{
    TolvaStr text = "line1\nline2\r\\end";
    EncodeStringWithNewlines(text);
    EXPECT_EQ("line1\\nline2\\r\\\\end", text);
    DecodeStringWithNewlines(text);
    EXPECT_EQ("line1\nline2\r\\end", text);

    for (const char* plain : {"", "plain text", "\\\\n\n\r\r\\"})
    {
        TolvaStr roundTrip = plain;
        EncodeStringWithNewlines(roundTrip);
        DecodeStringWithNewlines(roundTrip);
        EXPECT_EQ(plain, roundTrip);
    }
}

TEST(StringEdit, DecodeKeepsATrailingBackslashAndUnknownEscapes)
{
    struct Case { const char* encoded; const char* decoded; };
    const Case cases[] = {{"abc\\", "abc\\"}, {"\\\\", "\\"}, {"a\\qb", "aqb"}, {"none", "none"}};
    for (const Case& c : cases)
    {
        TolvaStr text = c.encoded;
        DecodeStringWithNewlines(text);
        EXPECT_EQ(c.decoded, text) << c.encoded;
    }
}
