/*
 * Tests the parse entry points through their visible results: the returned shader, the recorded
 * errors and gCurrentShaderName. Each test uses its own ShaderErrors, while the current name is
 * global and is reset by each ParseShaderText call.
 */
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(ShaderParseEntryTest, AByteOrderMarkIsSkipped)
{
    const std::string plain = "Shader \"Bom\" { SubShader { Pass { } } }";
    const std::string marked = "\xEF\xBB\xBF" + plain;
    ShaderErrors errors;
    std::unique_ptr<ParsedShader> shader = ParseShaderText(marked.data(), marked.size(), &errors);
    ASSERT_TRUE(shader != nullptr);
    EXPECT_EQ("Bom", shader->name);
    EXPECT_TRUE(errors.GetErrors().empty());

    // Two bytes are too short for the mark check, so they reach the parser as ordinary text and
    // are refused.
    const std::string shortMark = "\xEF\xBB";
    EXPECT_TRUE(ParseShaderText(shortMark.data(), shortMark.size(), &errors) == nullptr);
}

TEST(ShaderParseEntryTest, AFailedParseGivesNoShaderAndKeepsTheName)
{
    // The name is read before the empty SubShader is refused, so it survives the failure.
    const std::string text = "Shader \"Broken\" { SubShader { } }";
    ShaderErrors errors;
    EXPECT_TRUE(ParseShaderText(text.data(), text.size(), &errors) == nullptr);
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_STREQ("Broken", gCurrentShaderName.c_str());

    // This text ends before any name. The empty result shows that "Broken" from the previous parse
    // was cleared.
    const std::string noName = "Shader";
    EXPECT_TRUE(ParseShaderText(noName.data(), noName.size(), &errors) == nullptr);
    EXPECT_STREQ("", gCurrentShaderName.c_str());
}

TEST(ShaderParseEntryTest, ASyntaxErrorIsPlacedAtTheTokenTheGrammarRefused)
{
    struct Case
    {
        const char* text;
        int line, column;
    };
    const Case cases[] = {
        // "Maybe" where ZWrite takes On, Off or a property
        {"Shader \"A\" {\n    SubShader { Pass { ZWrite Maybe } }\n}\n", 2, 31},
        // the text ends inside the shader: at its end
        {"Shader \"A\" {\r\n  SubShader {\r\n", 3, 1},
        // a string over two lines, then a refused number
        {"Shader \"A\nB\" { 7 }", 2, 6},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_TRUE(ParseShaderText(c.text, std::strlen(c.text), &errors) == nullptr) << c.text;
        ASSERT_FALSE(errors.GetErrors().empty()) << c.text;
        const ShaderError& error = *errors.GetErrors().begin();
        EXPECT_EQ("Parse error: syntax error", std::string(error.message.c_str())) << c.text;
        EXPECT_EQ(c.line, error.line) << c.text;
        EXPECT_EQ(c.column, error.column) << c.text;
    }
}

TEST(ShaderParseEntryTest, UsePassPathsSplitAtTheLastSlash)
{
    ShaderErrors errors;
    std::string shader, pass;
    ASSERT_TRUE(SplitUsePassPath("A/B/PASS", shader, pass, &errors));
    EXPECT_EQ("A/B", shader);
    EXPECT_EQ("PASS", pass);

    // A long name must come through whole, without being cut to some fixed size.
    const std::string longName(4000, 'n');
    ASSERT_TRUE(SplitUsePassPath(longName + "/P", shader, pass, &errors));
    EXPECT_EQ(longName, shader);
    EXPECT_TRUE(errors.GetErrors().empty());

    EXPECT_FALSE(SplitUsePassPath("NOSLASH", shader, pass, &errors));
    EXPECT_FALSE(SplitUsePassPath("/PASS", shader, pass, &errors));
    ASSERT_EQ(2u, errors.GetErrors().size());
    // Either message is accepted for each entry, so the test does not depend on the order in which
    // the errors are kept.
    for (const ShaderError& error : errors.GetErrors())
    {
        const std::string message = error.message.c_str();
        EXPECT_TRUE(message == "UsePass: unable to separate shader/passname part in 'NOSLASH'" ||
                    message == "UsePass: unable to separate shader/passname part in '/PASS'") << message;
        // A path split has no position in a text, which is recorded as line -1.
        EXPECT_EQ(-1, error.line);
    }
}
