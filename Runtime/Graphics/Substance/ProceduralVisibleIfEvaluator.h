#pragma once

// The visibility condition of a procedural input ("visibleIf"): read into tokens, put in reverse
// Polish order with the shunting-yard method and evaluated against the material's current input
// values. Every error answers visible (true); the text is read anew on every question.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <deque>

class ProceduralMaterial;
struct SubstanceInput;

struct VisibleIfToken
{
    enum Type { kTokenBool = 0, kTokenFloat = 1, kTokenInput = 2, kTokenOperator = 3 };
    enum Operator
    {
        kOr = 0, kAnd, kEqual, kNotEqual, kGreater, kGreaterEqual, kLess, kLessEqual,
        kAdd, kSubtract, kMultiply, kDivide, kNegate, kPlus, kNot, kOpen, kClose,
        kComponentX = 17, kComponentY, kComponentZ, kComponentW
    };

    Type type = kTokenBool;
    int kind = 0;                       // the operator; for an input its component (17 x .. 20 w)
    bool boolean = false;
    float number = 0.0f;
    const SubstanceInput* input = nullptr;

    bool  ToBool() const;               // a warning and true for inputs and operators
    float ToFloat() const;              // a warning and 1.0 for inputs and operators
};

typedef std::deque<VisibleIfToken> VisibleIfQueue;

// True when the input named has no condition (or no input has the name), else the condition's answer.
bool EvaluateVisibleIf(const ProceduralMaterial& material, const TolvaStr& inputName);
// Reads one token from text; consumed is its length. False at the end of the text or on an
// error (error set, the reason logged).
bool ReadVisibleIfToken(const char* text, const ProceduralMaterial& material, VisibleIfToken& token, int& consumed, bool& error);
// The expression in reverse Polish order; empty after any error.
VisibleIfQueue ConvertVisibleIfToRPN(const TolvaStr& expression, const ProceduralMaterial& material);
bool EvaluateVisibleIfRPN(VisibleIfQueue queue);
