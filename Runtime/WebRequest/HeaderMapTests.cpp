/*
 * Pins down the rules for request and response headers, the classes of status codes, the redirect
 * limit and the error texts. Most tests run a table of inputs with expected answers and name the
 * failing row in the message. None of them needs a server or shared state: the maps and counters
 * are made inside the test that uses them.
 */
#include "Runtime/WebRequest/HeaderMap.h"
#include "Runtime/WebRequest/WebResponse.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HeaderMap, SetValidatedRefusesWhatHTTPDoesNotAllowAndTheEnginesOwnHeaders)
{
    struct Case
    {
        const char* name;
        // Held as a string with its own length because one row contains a zero byte; a plain
        // character pointer would end that value at "a".
        TolvaStr value;
        WebRequestError expected;
    };
    // The rows come in near pairs that mark the borders. Parentheses pass inside quotes but not
    // outside, and an escaped quote passes inside a quoted part while a quote left open does not.
    // CR LF passes when a space or tab follows, but a lone CR, a lone LF, or CR LF followed by a
    // new header name is refused. The later rows cover names that are not tokens and reserved
    // names in several letter cases.
    const Case cases[] = {
        {"X-Note", "plain text", kWebErrorOK},
        {"X-Note", "", kWebErrorOK},
        {"X-Note", "\"(quoted) parentheses\"", kWebErrorOK},
        {"X-Note", "a \"quoted \\\" quote\" b", kWebErrorOK},
        {"X-Note", "folded\r\n line", kWebErrorOK},
        {"X-Note", "folded\r\n\tline", kWebErrorOK},
        {"X-Note", "(a comment)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "closed)", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "a\tb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "a\nb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "a\r\nX-Injected: 1", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "a\rb", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", TolvaStr("a\0b", 3), kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "caf\xc3\xa9", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "\"open quote", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X-Note", "back\\slash", kWebErrorHeaderValueContainsInvalidCharacters},
        {"X Note", "1", kWebErrorHeaderNameContainsInvalidCharacters},
        {"", "1", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X:Note", "1", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X-Note\r\nX-Injected", "1", kWebErrorHeaderNameContainsInvalidCharacters},
        {"X/Note", "1", kWebErrorHeaderNameContainsInvalidCharacters},
        {"Content-Length", "5", kWebErrorCannotOverrideSystemHeaders},
        {"content-LENGTH", "5", kWebErrorCannotOverrideSystemHeaders},
        {"X-Tolva-Version", "1", kWebErrorCannotOverrideSystemHeaders},
        {"user-agent", "me", kWebErrorCannotOverrideSystemHeaders},
        {"dnt", "1", kWebErrorCannotOverrideSystemHeaders},
        {"TE", "trailers", kWebErrorCannotOverrideSystemHeaders},
        // a value that is refused is reported before the name's being reserved
        {"Host", "a\tb", kWebErrorHeaderValueContainsInvalidCharacters},
    };
    for (const Case& c : cases)
    {
        // A new map for each row, so the lookup below shows what this one call did: a refused
        // header must not be stored.
        HeaderMap headers;
        EXPECT_EQ(c.expected, headers.SetValidated(c.name, c.value)) << "'" << c.name << "': '" << c.value << "'";
        EXPECT_EQ(c.expected == kWebErrorOK, headers.Get(c.name) != nullptr) << c.name;
    }
}

TEST(HeaderMap, NamesMatchWithoutLetterCaseAndKeepTheirFirstSpelling)
{
    HeaderMap headers;
    ASSERT_EQ(kWebErrorOK, headers.SetValidated("X-Token", "first"));
    // Same key in other letters: the value is replaced, while the map keeps the key object it
    // already has, hence "X-Token" in the list of names below.
    ASSERT_EQ(kWebErrorOK, headers.SetValidated("x-TOKEN", "second"));
    headers.Set("b-two", "2");
    headers.Set("A-one", "1");
    // Four sets but three entries, since two of them share a name.
    ASSERT_EQ(3u, headers.Size());
    ASSERT_NE(nullptr, headers.Get("X-TOKEN"));
    EXPECT_EQ("second", *headers.Get("X-TOKEN"));
    // byte order after lower-casing: "a-one" < "b-two" < "x-token"
    EXPECT_EQ((std::vector<TolvaStr>{"A-one", "b-two", "X-Token"}), headers.GetNames());
    // Removal also finds the name by the caseless comparison, although it was stored as "A-one".
    EXPECT_TRUE(headers.Remove("a-ONE"));
    EXPECT_EQ(nullptr, headers.Get("A-one"));
}

TEST(HeaderMap, ParsedLinesSkipTheStatusLineAndKeepTrailingSpace)
{
    // Puts the special cases into one response: a status line without a colon, several spaces
    // before a value, an empty value, a repeated name, a colon inside a value and the empty end
    // line.
    const char lines[] = "HTTP/1.1 200 OK\r\nContent-Type:   text/plain\r\nX-Trail: value  \r\nX-Empty:\r\n"
                         "x-trail: later\r\nX-Colon: a:b\r\n\r\n";
    HeaderMap headers;
    ParseHeaderLines(lines, std::strlen(lines), headers);
    EXPECT_EQ((std::vector<TolvaStr>{"Content-Type", "X-Colon", "X-Empty", "X-Trail"}), headers.GetNames());
    EXPECT_EQ("text/plain", *headers.Get("content-type"));
    // The repeated "x-trail" line replaced the first value but not the first spelling of the name.
    EXPECT_EQ("later", *headers.Get("X-Trail"));
    EXPECT_EQ("", *headers.Get("X-Empty"));
    EXPECT_EQ("a:b", *headers.Get("X-Colon"));

    // Parsed into a separate map because the repeated line above overwrote the value with the
    // trailing spaces.
    HeaderMap spaced;
    const char trailing[] = "X-Trail: value  \r\n";
    ParseHeaderLines(trailing, std::strlen(trailing), spaced);
    EXPECT_EQ("value  ", *spaced.Get("X-Trail"));
}

TEST(HeaderMap, StatusCodesClassifyAsRedirectFinalAndError)
{
    struct Case
    {
        long code;
        // The word final is special to the language just in certain declarations, so it can name a
        // field here.
        bool redirect, final, error;
    };
    // The redirects among these codes are 300 to 303, 305 and 307; 304, 306, 308 and 399 count as
    // final answers instead. The 1xx codes are neither, and codes from 400 on are both final and
    // errors.
    const Case cases[] = {{100, false, false, false}, {101, false, false, false}, {200, false, true, false},
                          {204, false, true, false},  {300, true, false, false},  {301, true, false, false},
                          {302, true, false, false},  {303, true, false, false},  {304, false, true, false},
                          {305, true, false, false},  {306, false, true, false},  {307, true, false, false},
                          {308, false, true, false},  {399, false, true, false},  {400, false, true, true},
                          {404, false, true, true},   {503, false, true, true}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.redirect, IsRedirectStatus(c.code)) << c.code;
        EXPECT_EQ(c.final, IsFinalStatus(c.code)) << c.code;
        EXPECT_EQ(c.error, IsErrorStatus(c.code)) << c.code;
    }
}

TEST(RedirectCounter, TheLimitIsPassedOnlyByOneRedirectTooManyAndZeroIsNoLimit)
{
    RedirectCounter counter;
    EXPECT_EQ(32u, counter.GetLimit());
    // Uses up the default limit exactly: the 32nd redirect brings the count to 32, which is still
    // allowed.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(kWebErrorOK, counter.OnResponse(302)) << i;
    // A 200 is not a redirect and leaves the count at 32, so the 307 after it is the 33rd and goes
    // over the limit.
    EXPECT_EQ(kWebErrorOK, counter.OnResponse(200));
    EXPECT_EQ(kWebErrorTooManyRedirects, counter.OnResponse(307));
    EXPECT_EQ(33u, counter.GetCount());
    // A limit below the redirects already counted is refused and the old one stays in force; 33
    // equals the count and is accepted.
    EXPECT_EQ(kWebErrorRedirectLimitInvalid, counter.SetLimit(32));
    EXPECT_EQ(32u, counter.GetLimit());
    EXPECT_EQ(kWebErrorOK, counter.SetLimit(33));

    RedirectCounter unlimited;
    ASSERT_EQ(kWebErrorOK, unlimited.SetLimit(0));
    // 500 redirects go far past the default of 32, which shows that 0 switches the limit off
    // rather than allowing none.
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(kWebErrorOK, unlimited.OnResponse(301)) << i;
}

TEST(WebRequestError, EachFailureHasItsMessageAndSuccessNone)
{
    struct Case
    {
        // A plain int, so the table can also hold codes outside the known errors, such as -1.
        int code;
        const char* message;
    };
    // Codes 0 and 1 both mean success, 1 being the answer for a cached bundle, so neither has a
    // text. 38 and -1 lie on either side of the known codes and must give null as well.
    const Case cases[] = {{0, nullptr},
                          {1, nullptr},
                          {2, "Unknown Error"},
                          {5, "Malformed URL"},
                          {11, "Unable to write data"},
                          {17, "Request aborted"},
                          {18, "Redirect limit exceeded"},
                          {25, "SSL CA certificate error"},
                          {28, "SSL shutdown failed"},
                          {29, "Redirect limit is invalid"},
                          {30, "Encountered invalid redirect (missing Location header?)"},
                          {34, "Cannot override system-specified headers"},
                          {37, "Not implemented"},
                          {38, nullptr},
                          {-1, nullptr}};
    for (const Case& c : cases)
    {
        const char* message = GetWebRequestErrorString(c.code);
        if (c.message == nullptr)
        {
            // Null is checked as a pointer; the other rows compare the characters, not the
            // address.
            EXPECT_EQ(nullptr, message) << c.code;
        }
        else
        {
            EXPECT_STREQ(c.message, message) << c.code;
        }
    }
}
