/*
 * Checks the lexer by running short texts to their end and comparing what comes out: kinds,
 * values, positions and recorded errors. Two helpers do the running, Lex for full token records
 * and Kinds for the kinds alone, and each run uses a fresh lexer, so no mode or line carries over
 * between texts. Most tests walk a table of cases and name the failing text in the message. A new
 * keyword or value belongs in the tables here as well as in the lexer's own rows, because the
 * expected numbers are written out rather than shared.
 */
#include "Runtime/Shaders/ShaderParser/ShaderLexer.h"

#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A copy of what the lexer reports right after one token, needed because the next call overwrites
// its value. line is where reading stopped and tokenLine where the token began; they differ for a
// string over several lines.
struct Lexed
{
    int token;
    int integer;
    float number;
    std::string text;
    int line;
    int tokenLine;
    int column;
};

// Collects tokens up to kTokEnd, which itself is not stored, so a failed text simply gives a
// shorter list. Pass errors to see why it ended.
std::vector<Lexed> Lex(const std::string& text, ShaderErrors* errors = nullptr, int* endLine = nullptr)
{
    ShaderLexer lexer(errors);
    lexer.Begin(text.data(), text.size());
    std::vector<Lexed> tokens;
    for (int token = lexer.NextToken(); token != kTokEnd; token = lexer.NextToken())
        tokens.push_back({token, lexer.Value().integer, lexer.Value().number, lexer.Value().text.c_str(), lexer.Line(),
                          lexer.TokenLine(), lexer.TokenColumn()});
    // Read after the last token, so it includes line breaks that follow that token.
    if (endLine != nullptr)
        *endLine = lexer.Line();
    lexer.End();
    return tokens;
}

// Runs without an error sink, so it also exercises the lexer's handling of a null one.
std::vector<int> Kinds(const std::string& text)
{
    std::vector<int> kinds;
    for (const Lexed& token : Lex(text))
        kinds.push_back(token.token);
    return kinds;
}

TEST(ShaderLexerTest, KeywordsIgnoreCaseAndMatchOnlyWhole)
{
    EXPECT_EQ(Kinds("SUBSHADER subshader SubShader SubShader1 Shader_ Pass1 #pragma"),
              (std::vector<int>{kTokSubShader, kTokSubShader, kTokSubShader, kTokIdent, kTokIdent, kTokIdent, kTokIdent}));
    const std::vector<Lexed> tokens = Lex("Blend SrcAlpha OneMinusSrcAlpha BlendOp RevSub Cull Front True off");
    // Asserted rather than expected, because the lines below index the vector and must not run on
    // a shorter one.
    ASSERT_EQ(tokens.size(), 9u);
    EXPECT_EQ(tokens[1].token, kTokBlendFactor);
    EXPECT_EQ(tokens[1].integer, 5);
    EXPECT_EQ(tokens[2].integer, 10);
    EXPECT_EQ(tokens[4].token, kTokBlendOpValue);
    EXPECT_EQ(tokens[4].integer, 2);
    EXPECT_EQ(tokens[6].token, kTokCullModeValue);
    EXPECT_EQ(tokens[6].integer, 1);
    EXPECT_EQ(tokens[7].token, kTokOn);
    EXPECT_EQ(tokens[8].token, kTokOff);
}

// Every value word of the language with its number, read after the words that put the lexer in
// the mode that knows it, as written and in lower case.
TEST(ShaderLexerTest, EveryValueWordHasItsNumberInTheModeThatKnowsIt)
{
    // The prefix is real shader text that leaves the lexer in the wanted mode; the words are then
    // tried after it one at a time.
    struct Group
    {
        const char* prefix;
        int token;
        std::vector<std::pair<const char*, int>> words;
    };
    // A prefix has to end before its value, since the value word would switch the mode again. The
    // string and comma in the Bind prefix are harmless because neither changes the mode. The
    // dimension words need no prefix, as the main mode knows them.
    const Group groups[] = {
        {"Blend ", kTokBlendFactor,
         {{"Zero", 0}, {"One", 1}, {"DstColor", 2}, {"SrcColor", 3}, {"OneMinusDstColor", 4}, {"SrcAlpha", 5},
          {"OneMinusSrcColor", 6}, {"DstAlpha", 7}, {"OneMinusDstAlpha", 8}, {"SrcAlphaSaturate", 9},
          {"OneMinusSrcAlpha", 10}, {"ConstantColor", 1}, {"OneMinusConstantColor", 0}, {"ConstantAlpha", 1},
          {"OneMinusConstantAlpha", 0}}},
        {"BlendOp ", kTokBlendOpValue,
         {{"Add", 0}, {"Sub", 1}, {"RevSub", 2}, {"Min", 3}, {"Max", 4}, {"LogicalClear", 5}, {"LogicalSet", 6},
          {"LogicalCopy", 7}, {"LogicalCopyInverted", 8}, {"LogicalNoop", 9}, {"LogicalInvert", 10},
          {"LogicalAnd", 11}, {"LogicalNand", 12}, {"LogicalOr", 13}, {"LogicalNor", 14}, {"LogicalXor", 15},
          {"LogicalEquiv", 16}, {"LogicalAndReverse", 17}, {"LogicalAndInverted", 18}, {"LogicalOrReverse", 19},
          {"LogicalOrInverted", 20}, {"Multiply", 21}, {"Screen", 22}, {"Overlay", 23}, {"Darken", 24},
          {"Lighten", 25}, {"ColorDodge", 26}, {"ColorBurn", 27}, {"HardLight", 28}, {"SoftLight", 29},
          {"Difference", 30}, {"Exclusion", 31}, {"HSLHue", 32}, {"HSLSaturation", 33}, {"HSLColor", 34},
          {"HSLLuminosity", 35}}},
        {"ZTest ", kTokCompareFunc,
         {{"Never", 1}, {"Less", 2}, {"Equal", 3}, {"LEqual", 4}, {"Greater", 5}, {"NotEqual", 6}, {"GEqual", 7},
          {"Always", 8}}},
        {"Stencil { Comp ", kTokCompareFunc, {{"Never", 1}, {"GEqual", 7}, {"Always", 8}}},
        {"Stencil { Pass ", kTokStencilOpValue,
         {{"Keep", 0}, {"Zero", 1}, {"Replace", 2}, {"IncrSat", 3}, {"DecrSat", 4}, {"Invert", 5}, {"IncrWrap", 6},
          {"DecrWrap", 7}}},
        {"Cull ", kTokCullModeValue, {{"Front", 1}, {"Back", 2}}},
        {"Bind \"v\", ", kTokChannelTarget,
         {{"Vertex", 0}, {"Color", 1}, {"Color0", 1}, {"Normal", 2}, {"TexCoord", 3}, {"TexCoord0", 4},
          {"TexCoord7", 11}, {"ATTR0", 12}, {"ATTR9", 21}, {"ATTR15", 27}}},
        {"", kTokTextureDim, {{"2D", 2}, {"3D", 3}, {"Cube", 4}, {"Rect", 2}, {"Any", 5}}},
        {"SetTexture [_T] { Combine ", kTokCombinerSource,
         {{"Previous", 0}, {"Texture", 1}, {"Constant", 2}, {"Primary", 3}, {"Previous Alpha", 4},
          {"Texture Alpha", 5}, {"Constant Alpha", 6}, {"Primary Alpha", 7}}},
        {"SetTexture [_T] { TexGen ", kTokTexGenMode,
         {{"SphereMap", 0}, {"EyeLinear", 0}, {"CubeReflect", 0}, {"CubeNormal", 0}, {"ObjectLinear", 0}}},
        {"Fog { Mode ", kTokFogModeValue, {{"Off", 0}, {"Linear", 1}, {"Exp", 2}, {"Exp2", 3}, {"Global", -1}}},
        {"ColorMaterial ", kTokColorMaterialMode, {{"Emission", 1}, {"AmbientAndDiffuse", 2}}},
        {"ColorMask ", kTokColorMaskBits, {{"RGBA", 15}, {"R", 8}, {"g", 4}, {"BA", 3}, {"0", 0}, {"A0GG", 5}}},
    };
    for (const Group& group : groups)
    {
        // The prefix's own token count is the index at which the value word must appear: "Stencil
        // { Comp " gives three tokens, so the word is token 3.
        const size_t at = Lex(group.prefix).size();
        for (const auto& word : group.words)
        {
            std::string lower = word.first;
            // std::tolower is undefined for negative values other than EOF, hence the cast through
            // unsigned char.
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const std::string& spelling : {std::string(word.first), lower})
            {
                const std::vector<Lexed> tokens = Lex(group.prefix + spelling);
                // Exactly one more token than the prefix shows that the word was not split, which
                // matters for "Previous Alpha" with its space.
                ASSERT_EQ(at + 1, tokens.size()) << group.prefix << spelling;
                EXPECT_EQ(group.token, tokens[at].token) << group.prefix << spelling;
                EXPECT_EQ(word.second, tokens[at].integer) << group.prefix << spelling;
            }
        }
    }
}

TEST(ShaderLexerTest, LiteralsReferencesAndSingleCharacters)
{
    // The kinds cover the whole text, while numbers and texts list just the tokens that carry one,
    // so a case without numbers leaves that list empty.
    struct Case
    {
        const char* text;
        std::vector<int> kinds;
        std::vector<float> numbers;    // of the Number tokens, in order
        std::vector<std::string> texts; // of the text tokens, in order
    };
    // The bracket cases mark the limits of a property reference: a digit, a blank, a '-' or a tab
    // in the wrong place breaks it into single tokens. In "1.5.5" the second point starts a new
    // number, giving 1.5 and 0.5. A plus sign is a token of its own, and an unclosed quote is a
    // single character followed by an ordinary word.
    const Case cases[] = {
        {"[_MainTex]", {kTokPropRef}, {}, {"_MainTex"}},
        {"[_Main Tex (RGB)]", {kTokPropRef}, {}, {"_Main Tex (RGB)"}},
        {"[0]", {'[', kTokNumber, ']'}, {0}, {}},
        {"[ _X ]", {'[', kTokIdent, ']'}, {}, {"_X"}},
        {"[_A-B]", {'[', kTokIdent, '-', kTokIdent, ']'}, {}, {"_A", "B"}},
        {"[_A\tB]", {'[', kTokIdent, kTokIdent, ']'}, {}, {"_A", "B"}},
        {"-.5 1. 1.5.5", {kTokNumber, kTokNumber, kTokNumber, kTokNumber}, {-0.5f, 1, 1.5f, 0.5f}, {}},
        {"1e5 +1 -", {kTokNumber, kTokIdent, '+', kTokNumber, '-'}, {1, 1}, {"e5"}},
        {"\"a b\" \"open", {kTokString, '"', kTokIdent}, {}, {"a b", "open"}},
        {"{ } , =", {'{', '}', ',', '='}, {}, {}},
    };
    for (const Case& test : cases)
    {
        const std::vector<Lexed> tokens = Lex(test.text);
        std::vector<int> kinds;
        std::vector<float> numbers;
        std::vector<std::string> texts;
        for (const Lexed& token : tokens)
        {
            kinds.push_back(token.token);
            if (token.token == kTokNumber)
                numbers.push_back(token.number);
            if (token.token == kTokIdent || token.token == kTokPropRef || token.token == kTokString)
                texts.push_back(token.text);
        }
        EXPECT_EQ(kinds, test.kinds) << test.text;
        // Compared without a tolerance, which works because the expected values are exact in
        // binary and the digit sums round to them.
        EXPECT_EQ(numbers, test.numbers) << test.text;
        EXPECT_EQ(texts, test.texts) << test.text;
    }
}

TEST(ShaderLexerTest, LinesCountBreaksStringsAndComments)
{
    int line = 0;
    const std::vector<Lexed> tokens = Lex("A\r\nB\n\rC\rD\n\"x\ny\nz\" E /* a /* b\r\n */ c \n */ F // G\nH", nullptr, &line);
    const int expectedLines[] = {1, 2, 3, 4, 7, 7, 9, 10};
    ASSERT_EQ(tokens.size(), 8u);
    for (size_t i = 0; i < tokens.size(); i++)
        EXPECT_EQ(tokens[i].line, expectedLines[i]) << i;
    EXPECT_EQ(tokens[6].text, "F");
    EXPECT_EQ(tokens[7].text, "H");
    // A comment end's '/' may open another comment.
    EXPECT_EQ(Kinds("/* a /* b */* c */ d */ X"), std::vector<int>{kTokIdent});
}

TEST(ShaderLexerTest, TokensKnowTheLineAndColumnTheyBeginAt)
{
    // A; B after two spaces; C and D after a "\n\r" and a "\r" break; a string over three lines;
    // E after it; F after a comment over three lines; H after a line comment.
    const std::vector<Lexed> tokens = Lex("A\r\n  B\n\rC\rD\n\"x\ny\nz\" E /* a /* b\r\n */ c \n */ F // G\nH");
    const int expected[][2] = {{1, 1}, {2, 3}, {3, 1}, {4, 1}, {5, 1}, {7, 4}, {9, 5}, {10, 1}};
    ASSERT_EQ(tokens.size(), 8u);
    for (size_t i = 0; i < tokens.size(); i++)
    {
        EXPECT_EQ(tokens[i].tokenLine, expected[i][0]) << i;
        EXPECT_EQ(tokens[i].column, expected[i][1]) << i;
    }

    // Errors: a directive's at its '#', the lexer's where it stopped.
    ShaderErrors directive;
    // Two spaces and a tab come before the '#', and a tab counts as one byte, so the column is 4.
    Lex("A\n  \t#error Hey Ho\nB", &directive);
    ASSERT_EQ(directive.GetErrors().size(), 1u);
    EXPECT_EQ(directive.GetErrors().begin()->line, 2);
    EXPECT_EQ(directive.GetErrors().begin()->column, 4);
    ShaderErrors unclosed;
    Lex("A\nB /* open\nstill", &unclosed);
    ASSERT_EQ(unclosed.GetErrors().size(), 1u);
    EXPECT_EQ(unclosed.GetErrors().begin()->message, "Parse error: Block comment not closed (EOF in comment)");
    EXPECT_EQ(unclosed.GetErrors().begin()->line, 3);
    EXPECT_EQ(unclosed.GetErrors().begin()->column, 6) << "after \"still\"";
}

TEST(ShaderLexerTest, DirectivesSetLinesAndRecordMessages)
{
    int line = 0;
    std::vector<Lexed> tokens = Lex("#line 120\nA", nullptr, &line);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].line, 120);
    // Only the '\r' is swallowed here; the '\n' left over counts as a break and gives 121.
    tokens = Lex("#line 120\r\nA");
    EXPECT_EQ(tokens[0].line, 121);
    // Digits separated by blanks join into 123. The second number is too large for an int and is
    // held at 2147483647.
    tokens = Lex("#LINE 1 2 3\nA #line 99999999999999\nB");
    EXPECT_EQ(tokens[0].line, 123);
    EXPECT_EQ(tokens[1].line, 2147483647);

    ShaderErrors errors;
    tokens = Lex("A\n#warning Foo\n#error Hey Ho\nB", &errors);
    // Both A and B arrive, so neither #warning nor #error ends the tokens.
    EXPECT_EQ(tokens.size(), 2u);
    ASSERT_EQ(errors.GetErrors().size(), 2u);
    // The collection gives the error first although the warning was met earlier, so the checks
    // take the error from the front and the warning from the back.
    EXPECT_EQ(errors.GetErrors().begin()->message, "Hey Ho");
    EXPECT_EQ(errors.GetErrors().begin()->line, 3);
    EXPECT_FALSE(errors.GetErrors().begin()->warning);
    EXPECT_EQ(errors.GetErrors().rbegin()->message, "Foo");
    EXPECT_EQ(errors.GetErrors().rbegin()->line, 2);
    EXPECT_TRUE(errors.GetErrors().rbegin()->warning);

    // Each text starts with one good token, so the count below shows that the failure ended the
    // tokens after it and not before.
    struct Failure
    {
        const char* text;
        const char* message;
    };
    const Failure failures[] = {
        {"A /* a", "Parse error: Block comment not closed (EOF in comment)"},
        {"A #warning\nB", "Parse error: #warning not terminated"},
        {"A #error oops", "Parse error: #error not terminated"},
        {"A #line 12", "Parse error: EOF in #LINE directive"},
    };
    for (const Failure& failure : failures)
    {
        ShaderErrors failed;
        // Counted without a sink first, then run again with one: the failure has to stop the lexer
        // whether or not anybody records it.
        EXPECT_EQ(Kinds(failure.text).size(), 1u) << failure.text;
        Lex(failure.text, &failed);
        ASSERT_EQ(failed.GetErrors().size(), 1u) << failure.text;
        EXPECT_EQ(failed.GetErrors().begin()->message, failure.message);
        EXPECT_TRUE(failed.HasErrors());
    }
}

TEST(ShaderLexerTest, ModesDecideWhatAWordIs)
{
    // The kinds show which meaning a word was given, and the values which number it carried. A
    // kind counts as carrying a value if it is in valueTokens below.
    struct Case
    {
        const char* text;
        std::vector<int> kinds;
        std::vector<int> values;    // of the value-carrying keyword tokens, in order
    };
    // Several cases rest on a mode that outlives its value. In "ColorMask Off Offset 0, 0" neither
    // Off nor Offset ends the mask mode, so the first 0 is a mask, which returns to the main mode,
    // and the second is a number. With "0.0" the number is three bytes against a mask of one and
    // wins, and the mode stays. In the fog case Off is a fog value inside the braces and kTokOff
    // after them.
    const Case cases[] = {
        // A compare function ends the compare value; afterwards it is a word again.
        {"ZTest Less Less", {kTokZTest, kTokCompareFunc, kTokIdent}, {2}},
        // Pass inside a stencil block is the stencil operation, outside it the block.
        {"Stencil { Pass Replace Comp Always } Pass", {kTokStencil, '{', kTokStencilPass, kTokStencilOpValue, kTokComp,
                                                      kTokCompareFunc, '}', kTokPass}, {2, 8}},
        {"ColorMask RGB", {kTokColorMask, kTokColorMaskBits}, {14}},
        {"ColorMask 0", {kTokColorMask, kTokColorMaskBits}, {0}},
        {"ColorMask a", {kTokColorMask, kTokColorMaskBits}, {1}},
        {"ColorMask RGBAX", {kTokColorMask, kTokIdent}, {}},
        {"ColorMask Off Offset 0, 0", {kTokColorMask, kTokOff, kTokOffset, kTokColorMaskBits, ',', kTokNumber}, {0}},
        {"ColorMask Off Offset 0.0, 1", {kTokColorMask, kTokOff, kTokOffset, kTokNumber, ',', kTokNumber}, {}},
        // After ZTest Off the program keywords are words until a block keyword.
        {"ZTest Off SetTexture Pass SetTexture", {kTokZTest, kTokOff, kTokIdent, kTokPass, kTokSetTexture}, {}},
        {"ColorMaterial x\ny AmbientAndDiffuse Color", {kTokColorMaterial, kTokColorMaterialMode, kTokColor}, {2}},
        {"Fog { Mode Off Color } Off", {kTokFog, '{', kTokMode, kTokFogModeValue, kTokColor, '}', kTokOff}, {0}},
        {"Bind \"x\", Color", {kTokBind, kTokString, ',', kTokChannelTarget}, {1}},
        {"BindChannels { Bind \"v\", TexCoord5 }", {kTokBindChannels, '{', kTokBind, kTokString, ',', kTokChannelTarget, '}'}, {9}},
        {"SetTexture [_T] { Combine Texture Alpha * Previous TexGen CubeNormal }",
         {kTokSetTexture, kTokPropRef, '{', kTokCombine, kTokCombinerSource, '*', kTokCombinerSource, kTokTexGen,
          kTokTexGenMode, '}'},
         {5, 0, 0}},
        // In a texture block the main keywords are words.
        {"SetTexture [_T] { Shader }", {kTokSetTexture, kTokPropRef, '{', kTokIdent, '}'}, {}},
        {"_Cube (\"c\", Cube) = \"\" {}", {kTokIdent, '(', kTokString, ',', kTokTextureDim, ')', '=', kTokString, '{', '}'}, {4}},
        {"Blend ConstantColor Zero", {kTokBlend, kTokBlendFactor, kTokBlendFactor}, {1, 0}},
    };
    // A value kind that is absent from this list has its numbers left out of the comparison, so a
    // case using a new kind needs it added here.
    const std::vector<int> valueTokens = {kTokCompareFunc, kTokStencilOpValue, kTokColorMaskBits, kTokColorMaterialMode,
                                          kTokFogModeValue, kTokChannelTarget, kTokCombinerSource, kTokTexGenMode,
                                          kTokTextureDim, kTokBlendFactor};
    for (const Case& test : cases)
    {
        std::vector<int> kinds;
        std::vector<int> values;
        for (const Lexed& token : Lex(test.text))
        {
            kinds.push_back(token.token);
            for (int valueToken : valueTokens)
                if (token.token == valueToken)
                    values.push_back(token.integer);
        }
        EXPECT_EQ(kinds, test.kinds) << test.text;
        EXPECT_EQ(values, test.values) << test.text;
    }
}
}
