/*
 * Decides whether an input of a procedural material is visible by evaluating the condition text
 * stored with it. EvaluateVisibleIf finds the input, ConvertVisibleIfToRPN draws tokens from the
 * text through ReadVisibleIfToken and puts them in postfix order, and EvaluateVisibleIfRPN works
 * that queue off on a stack. Input tokens point into the material, so a queue has to be evaluated
 * while the material's inputs still exist. A condition that cannot be read or evaluated logs an
 * error and counts as true, which leaves the input visible.
 */
#include "Runtime/Graphics/Substance/ProceduralVisibleIfEvaluator.h"

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Indexed by token kind, so its order is tied to the order of the kinds in VisibleIfToken. A
// larger number binds tighter.
const int kPrecedence[21] = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 7, 7, 8, 8, 8, 8};

const char kPrefix[] = "ProceduralInput VisibleIf evaluator error: ";

// The message behind the evaluator's prefix, cut to 1023 characters.
void LogEvaluatorMessage(const char* text, bool warning)
{
    char message[1024];
    std::snprintf(message, sizeof(message), "%s%s", kPrefix, text);
    if (warning)
        WarningString(message);
    else
        ErrorString(message);
}

void LogEvaluatorError(const char* text)
{
    LogEvaluatorMessage(text, false);
}

void LogEvaluatorWarning(const char* text)
{
    LogEvaluatorMessage(text, true);
}

VisibleIfToken OperatorToken(int kind)
{
    VisibleIfToken token;
    token.type = VisibleIfToken::kTokenOperator;
    token.kind = kind;
    return token;
}

VisibleIfToken BoolToken(bool value)
{
    VisibleIfToken token;
    token.type = VisibleIfToken::kTokenBool;
    token.boolean = value;
    return token;
}

VisibleIfToken FloatToken(float value)
{
    VisibleIfToken token;
    token.type = VisibleIfToken::kTokenFloat;
    token.number = value;
    return token;
}

// A kind outside the table gets 0, the loosest binding, rather than an index past the array.
int Precedence(int kind)
{
    return kind >= 0 && kind < 21 ? kPrecedence[kind] : 0;
}

// The two-character operators, then the one-character ones.
int TwoCharacterOperator(const char* symbol)
{
    static const struct { const char* text; int kind; } kOperators[] = {
        {"||", VisibleIfToken::kOr}, {"&&", VisibleIfToken::kAnd}, {"==", VisibleIfToken::kEqual},
        {"!=", VisibleIfToken::kNotEqual}, {">=", VisibleIfToken::kGreaterEqual}, {"<=", VisibleIfToken::kLessEqual}};
    // Compares exactly two bytes without looking for a terminator, so the caller must pass at
    // least two characters.
    for (const auto& entry : kOperators)
        if (std::memcmp(symbol, entry.text, 2) == 0)
            return entry.kind;
    return -1;
}

int OneCharacterOperator(char symbol)
{
    // Round and square brackets give the same kinds and so group alike. Plus and minus are absent
    // because ReadVisibleIfToken takes them before it gets here.
    switch (symbol)
    {
        case '!': return VisibleIfToken::kNot;
        case '(': case '[': return VisibleIfToken::kOpen;
        case ')': case ']': return VisibleIfToken::kClose;
        case '*': return VisibleIfToken::kMultiply;
        case '/': return VisibleIfToken::kDivide;
        case '<': return VisibleIfToken::kLess;
        case '>': return VisibleIfToken::kGreater;
        default: return -1;
    }
}

// An input reference: input["name"] or input.name, with an optional .x/.y/.z/.w right behind.
bool ReadInputReference(const char* text, const ProceduralMaterial& material, VisibleIfToken& token, int& consumed, bool& error,
                        bool& matched)
{
    // Room for the 127 characters the scans below allow, plus the terminator.
    char name[128] = {};
    int length = 0;
    // The scan already returns 1 once the name is read, even if the closing quote and bracket are
    // absent. The length is written only after those have matched, so a length above 0 proves the
    // whole reference.
    matched = std::sscanf(text, " input[\"%127[a-zA-Z0-9_$]\"]%n", name, &length) == 1 && length > 0;
    if (!matched)
    {
        length = 0;
        matched = std::sscanf(text, " input.%127[a-zA-Z0-9_$]%n", name, &length) == 1 && length > 0;
    }
    if (!matched)
        return false;
    consumed = length;
    const SubstanceInput* input = material.FindInput(name);
    // A name the material does not have stands for true instead of failing the whole condition.
    if (input == nullptr)
    {
        token = BoolToken(true);
        return true;
    }
    token.type = VisibleIfToken::kTokenInput;
    token.kind = VisibleIfToken::kComponentX;
    // Keeps a pointer, not the value: the value is fetched when the queue is evaluated.
    token.input = input;
    char component[2] = {};
    int componentLength = 0;
    if (std::sscanf(text + length, ".%1[xyzw]%n", component, &componentLength) == 1 && componentLength > 0)
    {
        // In ASCII w comes before x, so it needs its own case; x, y and z give 1, 2 and 3 by
        // subtraction.
        const int number = component[0] == 'w' ? 4 : component[0] - 'x' + 1;
        consumed += componentLength;
        if (number > SubstanceInputComponentCount(input->internalType))
        {
            char message[1024];
            std::snprintf(message, sizeof(message), "component %c does not exist for input %s.", component[0], name);
            LogEvaluatorError(message);
            // The result is false here while matched stays true, which tells the caller that this
            // was an input reference and that no other reading should be tried.
            error = true;
            return false;
        }
        token.kind = VisibleIfToken::kComponentX + number - 1;
    }
    return true;
}
}

// Expects a bool or a float, since EvaluateVisibleIfRPN replaces input tokens by their values
// before they reach its stack. The other types only log a warning and count as true.
bool VisibleIfToken::ToBool() const
{
    switch (type)
    {
        case kTokenBool: return boolean;
        case kTokenFloat: return number != 0.0f;
        case kTokenInput: LogEvaluatorWarning("ProceduralInput token should have been converted to bool already."); return true;
        case kTokenOperator: LogEvaluatorWarning("converting an operator to a bool is not supported."); return true;
    }
    LogEvaluatorWarning("unknown operator type during to-bool conversion.");
    return true;
}

// True becomes 1 and false 0, so bools can be compared and calculated with: true == 1 holds, but
// true == 2 does not, although 2 alone counts as true.
float VisibleIfToken::ToFloat() const
{
    switch (type)
    {
        case kTokenBool: return boolean ? 1.0f : 0.0f;
        case kTokenFloat: return number;
        case kTokenInput: LogEvaluatorWarning("ProceduralInput token should have been converted to float already."); return 1.0f;
        case kTokenOperator: LogEvaluatorWarning("converting an operator to a float is not supported."); return 1.0f;
    }
    LogEvaluatorWarning("unknown operator type during to-float conversion.");
    return 1.0f;
}

// Tries the token forms in a fixed order and takes the first that fits. A false result means
// either the end of the text or a failure, and error tells which; token and consumed are to be
// used only after true. The consumed length includes blanks before the token, so the caller can
// simply advance by it.
bool ReadVisibleIfToken(const char* text, const ProceduralMaterial& material, VisibleIfToken& token, int& consumed, bool& error)
{
    error = false;
    char buffer[8] = {};
    int length = 0;
    // Signs come before numbers because %f would take them along: "8 -3" would give the operands 8
    // and -3 with no operator between them. Whether a sign is unary is settled by
    // ConvertVisibleIfToRPN.
    if (std::sscanf(text, "%1s%n", buffer, &length) == 1 && (buffer[0] == '+' || buffer[0] == '-'))
    {
        token = OperatorToken(buffer[0] == '+' ? VisibleIfToken::kAdd : VisibleIfToken::kSubtract);
        consumed = length;
        return true;
    }
    float number = 0.0f;
    length = 0;
    if (std::sscanf(text, "%f%n", &number, &length) == 1)
    {
        token = FloatToken(number);
        consumed = length;
        return true;
    }
    std::memset(buffer, 0, sizeof(buffer));
    length = 0;
    // Pairs are tried before single characters, else ">=" would be read as ">" and leave a "="
    // that nothing accepts. Text such as "(1" also fills two characters, finds no pair and falls
    // through to the single ones.
    if (std::sscanf(text, "%2s%n", buffer, &length) == 1 && std::strlen(buffer) == 2)
    {
        const int kind = TwoCharacterOperator(buffer);
        if (kind >= 0)
        {
            token = OperatorToken(kind);
            consumed = length;
            return true;
        }
    }
    std::memset(buffer, 0, sizeof(buffer));
    length = 0;
    if (std::sscanf(text, "%1s%n", buffer, &length) == 1)
    {
        const int kind = OneCharacterOperator(buffer[0]);
        if (kind >= 0)
        {
            token = OperatorToken(kind);
            consumed = length;
            return true;
        }
    }
    bool matched = false;
    // The second condition catches a reference that was recognised but failed on its component; it
    // ends here with its error already logged.
    if (ReadInputReference(text, material, token, consumed, error, matched) || matched)
        return !error;
    std::memset(buffer, 0, sizeof(buffer));
    length = 0;
    // The width stops the scan after four characters, so in "true)" the parenthesis is left for
    // the next call.
    if (std::sscanf(text, "%4s%n", buffer, &length) == 1 && std::strcmp(buffer, "true") == 0)
    {
        token = BoolToken(true);
        consumed = length;
        return true;
    }
    std::memset(buffer, 0, sizeof(buffer));
    length = 0;
    if (std::sscanf(text, "%5s%n", buffer, &length) == 1 && std::strcmp(buffer, "false") == 0)
    {
        token = BoolToken(false);
        consumed = length;
        return true;
    }
    // Trailing blanks are an ordinary end of the text; anything else left over is an error.
    const char* rest = text;
    while (*rest == ' ' || *rest == '\t' || *rest == '\n' || *rest == '\r' || *rest == '\v' || *rest == '\f')
        ++rest;
    if (*rest == '\0')
        return false;
    char message[1024];
    std::snprintf(message, sizeof(message), "unrecognized token at the end of the visibleIf expression: %s", text);
    LogEvaluatorError(message);
    error = true;
    return false;
}

// Operands go straight to the queue while operators wait on a stack until one that binds no
// tighter, a closing parenthesis or the end of the text releases them. "(1 + 2) * 3" becomes 1 2 +
// 3 *. An empty queue is returned for a blank text and after an error alike.
VisibleIfQueue ConvertVisibleIfToRPN(const TolvaStr& expression, const ProceduralMaterial& material)
{
    VisibleIfQueue queue;
    std::vector<VisibleIfToken> stack;
    // Starting as if behind an opening parenthesis makes a sign at the very beginning unary, as in
    // "-1 < 2".
    VisibleIfToken previous = OperatorToken(VisibleIfToken::kOpen);
    const char* text = expression.c_str();
    VisibleIfToken token;
    int consumed = 0;
    bool error = false;
    while (ReadVisibleIfToken(text, material, token, consumed, error))
    {
        text += consumed;
        if (token.type != VisibleIfToken::kTokenOperator)
        {
            queue.push_back(token);
            previous = token;
            continue;
        }
        // A sign behind an operator or an opening parenthesis is unary, one behind an operand or a
        // closing parenthesis is binary: "3 * -2" negates, "(3) - 2" subtracts. The comparison
        // relies on kClose being numbered above kOpen and the operators not.
        if ((token.kind == VisibleIfToken::kSubtract || token.kind == VisibleIfToken::kAdd) &&
            previous.type == VisibleIfToken::kTokenOperator && previous.kind <= VisibleIfToken::kOpen)
            token.kind = token.kind == VisibleIfToken::kSubtract ? VisibleIfToken::kNegate : VisibleIfToken::kPlus;
        previous = token;
        if (token.kind == VisibleIfToken::kOpen)
            stack.push_back(token);
        else if (token.kind == VisibleIfToken::kClose)
        {
            // Releases the operators of the group down to its opening parenthesis, which is
            // dropped along with the closing one. Running out of stack first means that the group
            // was not opened.
            for (;;)
            {
                if (stack.empty())
                {
                    LogEvaluatorError("mismatched parentheses.");
                    return VisibleIfQueue();
                }
                const VisibleIfToken top = stack.back();
                stack.pop_back();
                if (top.kind == VisibleIfToken::kOpen)
                    break;
                queue.push_back(top);
            }
        }
        else
        {
            // Equal precedence releases too, which makes binary operators group from the left: "8
            // - 3 - 2" becomes 8 3 - 2 - and gives 3, not 7. An opening parenthesis stops the
            // loop, so operators outside the group wait until it is closed.
            while (!stack.empty() && stack.back().kind != VisibleIfToken::kOpen && Precedence(stack.back().kind) >= Precedence(token.kind))
            {
                queue.push_back(stack.back());
                stack.pop_back();
            }
            stack.push_back(token);
        }
    }
    // The part read before the error is discarded, so half a condition is not evaluated.
    if (error)
        return VisibleIfQueue();
    while (!stack.empty())
    {
        queue.push_back(stack.back());
        stack.pop_back();
    }
    return queue;
}

// Takes the queue by value because it empties it. Operands are pushed, and each operator replaces
// its operands by one result, so a well-formed condition ends with a single value. An empty queue
// and each failure give true.
bool EvaluateVisibleIfRPN(VisibleIfQueue queue)
{
    if (queue.empty())
        return true;
    std::vector<VisibleIfToken> stack;
    while (!queue.empty())
    {
        VisibleIfToken token = queue.front();
        queue.pop_front();
        if (token.type == VisibleIfToken::kTokenInput)
        {
            const SubstanceInput& input = *token.input;
            // A boolean input becomes a bool from its first scalar whatever component was named;
            // other inputs give the scalar of the chosen component, which needs the four component
            // kinds to be consecutive.
            if (input.type == kSubstancePropertyBoolean)
                stack.push_back(BoolToken(input.value.scalar[0] != 0.0f));
            else
                stack.push_back(FloatToken(input.value.scalar[token.kind - VisibleIfToken::kComponentX]));
            continue;
        }
        if (token.type != VisibleIfToken::kTokenOperator)
        {
            stack.push_back(token);
            continue;
        }
        // The switch below treats kinds it does not list as kNot, so kinds that are not operators
        // have to be turned away first.
        if (token.kind > VisibleIfToken::kNot || token.kind < 0)
        {
            LogEvaluatorError("unrecognized operand during RPN evaluation.");
            return true;
        }
        const bool unary = token.kind >= VisibleIfToken::kNegate;
        if (stack.size() < (unary ? 1u : 2u))
        {
            LogEvaluatorError("not enough operands during RPN evaluation.");
            return true;
        }
        // The right operand was pushed last and comes off first: for 8 3 - the top is 3, and the
        // result is 5 rather than -5.
        const VisibleIfToken right = stack.back();
        stack.pop_back();
        VisibleIfToken left;
        if (!unary)
        {
            left = stack.back();
            stack.pop_back();
        }
        VisibleIfToken result;
        switch (token.kind)
        {
            case VisibleIfToken::kOr: result = BoolToken(left.ToBool() || right.ToBool()); break;
            case VisibleIfToken::kAnd: result = BoolToken(left.ToBool() && right.ToBool()); break;
            // Comparisons are made on floats, bools included, and equality is exact. The left side
            // is converted in its own statement because C++ does not fix the order in which the
            // two sides of == are evaluated.
            case VisibleIfToken::kEqual: { const float a = left.ToFloat(); result = BoolToken(a == right.ToFloat()); break; }
            case VisibleIfToken::kNotEqual: { const float a = left.ToFloat(); result = BoolToken(a != right.ToFloat()); break; }
            case VisibleIfToken::kGreater: { const float a = left.ToFloat(); result = BoolToken(a > right.ToFloat()); break; }
            case VisibleIfToken::kGreaterEqual: { const float a = left.ToFloat(); result = BoolToken(a >= right.ToFloat()); break; }
            case VisibleIfToken::kLess: { const float a = left.ToFloat(); result = BoolToken(a < right.ToFloat()); break; }
            case VisibleIfToken::kLessEqual: { const float a = left.ToFloat(); result = BoolToken(a <= right.ToFloat()); break; }
            case VisibleIfToken::kAdd: { const float a = left.ToFloat(); result = FloatToken(a + right.ToFloat()); break; }
            case VisibleIfToken::kSubtract: { const float a = left.ToFloat(); result = FloatToken(a - right.ToFloat()); break; }
            case VisibleIfToken::kMultiply: { const float a = left.ToFloat(); result = FloatToken(a * right.ToFloat()); break; }
            // With IEEE floats 1 / 0 is infinity and 0 / 0 is NaN; both differ from 0 and so count
            // as true if they are the final result.
            case VisibleIfToken::kDivide: { const float a = left.ToFloat(); result = FloatToken(a / right.ToFloat()); break; }
            case VisibleIfToken::kNegate: result = FloatToken(-right.ToFloat()); break;
            case VisibleIfToken::kPlus: result = FloatToken(right.ToFloat()); break;
            default: result = BoolToken(!right.ToBool()); break;
        }
        stack.push_back(result);
    }
    if (stack.empty())
    {
        LogEvaluatorError("empty stack at the end of RPN evaluation.");
        return true;
    }
    // Operands with no operator between them end up here: "1 2" leaves both on the stack.
    if (stack.size() > 1)
    {
        LogEvaluatorError("too many operands left in the stack at the end of RPN evaluation.");
        return true;
    }
    return stack.back().ToBool();
}

// An unknown input and one without a condition are visible. The text is converted anew on each
// call, and the result follows the values the inputs have at that moment.
bool EvaluateVisibleIf(const ProceduralMaterial& material, const TolvaStr& inputName)
{
    const SubstanceInput* input = material.FindInput(inputName);
    if (input == nullptr || input->visibleIf.empty())
        return true;
    return EvaluateVisibleIfRPN(ConvertVisibleIfToRPN(input->visibleIf, material));
}
