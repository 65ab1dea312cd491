#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"

#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <gtest/gtest.h>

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

    const std::string shortMark = "\xEF\xBB";
    EXPECT_TRUE(ParseShaderText(shortMark.data(), shortMark.size(), &errors) == nullptr);
}

TEST(ShaderParseEntryTest, AFailedParseGivesNoShaderAndKeepsTheName)
{
    const std::string text = "Shader \"Broken\" { SubShader { } }";
    ShaderErrors errors;
    EXPECT_TRUE(ParseShaderText(text.data(), text.size(), &errors) == nullptr);
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_STREQ("Broken", gCurrentShaderName.c_str());

    const std::string noName = "Shader";
    EXPECT_TRUE(ParseShaderText(noName.data(), noName.size(), &errors) == nullptr);
    EXPECT_STREQ("", gCurrentShaderName.c_str());
}

TEST(ShaderParseEntryTest, UsePassPathsSplitAtTheLastSlash)
{
    ShaderErrors errors;
    std::string shader, pass;
    ASSERT_TRUE(SplitUsePassPath("A/B/PASS", shader, pass, &errors));
    EXPECT_EQ("A/B", shader);
    EXPECT_EQ("PASS", pass);

    const std::string longName(4000, 'n');
    ASSERT_TRUE(SplitUsePassPath(longName + "/P", shader, pass, &errors));
    EXPECT_EQ(longName, shader);
    EXPECT_TRUE(errors.GetErrors().empty());

    EXPECT_FALSE(SplitUsePassPath("NOSLASH", shader, pass, &errors));
    EXPECT_FALSE(SplitUsePassPath("/PASS", shader, pass, &errors));
    ASSERT_EQ(2u, errors.GetErrors().size());
    for (const ShaderError& error : errors.GetErrors())
    {
        const std::string message = error.message.c_str();
        EXPECT_TRUE(message == "UsePass: unable to separate shader/passname part in 'NOSLASH'" ||
                    message == "UsePass: unable to separate shader/passname part in '/PASS'") << message;
        EXPECT_EQ(-1, error.line);
    }
}
