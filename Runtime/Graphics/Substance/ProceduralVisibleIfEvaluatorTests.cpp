#include "Runtime/Graphics/Substance/ProceduralVisibleIfEvaluator.h"

#include "Runtime/Graphics/Substance/TestFixtures/ProceduralMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace
{
const std::string kError = "ProceduralInput VisibleIf evaluator error: ";

class VisibleIfTest : public ProceduralMaterialTest
{
protected:
    // A material whose input "shown" carries the condition, beside Size (float2 0.75, 2), Count
    // (integer 3) and Flag (boolean, value 1).
    bool Visible(const char* condition)
    {
        StoredProceduralMaterial stored;
        SubstanceInput shown = MakeInput("shown", kSubstanceInputFloat);
        shown.visibleIf = condition;
        SubstanceInput flag = MakeInput("Flag", kSubstanceInputFloat, 1);
        flag.type = kSubstancePropertyBoolean;
        stored.inputs = {shown, MakeInput("Size", kSubstanceInputFloat2, 0.75f, 2), MakeInput("Count", kSubstanceInputInteger, 3), flag};
        ProceduralMaterialPtr material = Read(stored);
        return material->IsInputVisible("shown");
    }
};

TEST_F(VisibleIfTest, ConditionsAnswerFromTheLiveInputValues)
{
    struct Case
    {
        const char* condition;
        bool visible;
    };
    const Case cases[] = {
        {"", true},
        {"   ", true},
        {"input.Size > 0.5", true},
        {"input.Size > 0.8", false},
        {"input[\"Size\"].y == 2", true},
        {"input[\"Size\"].y != 2", false},
        {"input.Missing && false", false},
        {"input.Missing || false", true},
        {"-1 < input.Size", true},
        {"3 - -1 == 4", true},
        {"3 - -1 == 2", false},
        {"1 + 2 * 3 == 7", true},
        {"(1 + 2) * 3 == 9", true},
        {"[1 + 2] * 3 == 7", false},
        {"input.Count >= 3 && input.Count <= 3", true},
        {"input.Count > 3", false},
        {"!(input.Count < 3)", true},
        {"input.Flag + input.Flag == 2", true},
        {"input.Flag && !false", true},
        {"false", false},
        {"true && false || true", true},
        {"6 / 3 == 2", true},
        {"0", false},
        {"2 - 2", false},
        {"+3 == 3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.visible, Visible(c.condition)) << c.condition;
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VisibleIfTest, EveryErrorAnswersVisibleAndNamesItsReason)
{
    struct Case
    {
        const char* condition;
        std::string error;
    };
    const Case cases[] = {
        {"!!true", kError + "not enough operands during RPN evaluation."},
        {"(true", kError + "unrecognized operand during RPN evaluation."},
        {"true)", kError + "mismatched parentheses."},
        {"1 2", kError + "too many operands left in the stack at the end of RPN evaluation."},
        {"true # false", kError + "unrecognized token at the end of the visibleIf expression:  # false"},
        {"input.Count.w == 1", kError + "component w does not exist for input Count."},
        {"input.Size.z == 1", kError + "component z does not exist for input Size."},
        {"false && 1 / 0 == 0 # false", kError + "unrecognized token at the end of the visibleIf expression:  # false"},
    };
    for (const Case& c : cases)
    {
        const size_t before = Errors().size();
        EXPECT_TRUE(Visible(c.condition)) << c.condition;
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(before + 1, errors.size()) << c.condition;
        EXPECT_EQ(c.error, errors.back()) << c.condition;
    }
}

TEST_F(VisibleIfTest, DivisionByZeroIsInfinityAndCountsAsTrue)
{
    EXPECT_TRUE(Visible("1 / 0"));
    EXPECT_TRUE(Visible("1 / 0 > 1000000"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VisibleIfTest, LeadingNotPrecedesItsOperandInTheQueue)
{
    ProceduralMaterialPtr material = Read(StoredProceduralMaterial());
    const VisibleIfQueue queue = ConvertVisibleIfToRPN("!!true", *material);
    ASSERT_EQ(3u, queue.size());
    EXPECT_EQ(VisibleIfToken::kTokenOperator, queue[0].type);
    EXPECT_EQ(VisibleIfToken::kNot, queue[0].kind);
    EXPECT_EQ(VisibleIfToken::kTokenBool, queue[1].type);
    EXPECT_EQ(VisibleIfToken::kNot, queue[2].kind);
}

TEST_F(VisibleIfTest, ConversionsOfOperatorsWarnAndSubstitute)
{
    VisibleIfToken op;
    op.type = VisibleIfToken::kTokenOperator;
    EXPECT_TRUE(op.ToBool());
    EXPECT_EQ(1.0f, op.ToFloat());
    EXPECT_EQ(2u, ConsoleLinesContaining("converting an operator to a"));
}
}
