#pragma once

// The tokens of shader-description text. The same word may be a keyword in one construct and an
// identifier in another, so the lexer runs in modes that the tokens themselves switch (a texture
// block, a fog block, a stencil block, the value after ZTest or ColorMask, ...). Keywords ignore
// letter case and match only as whole longest matches. Comments nest; #line, #warning and #error
// are directives. Lexer errors are recorded as "Parse error: ..." and end the tokens.

#include "Runtime/Utilities/TolvaString.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

class ShaderErrors;

enum ShaderLexerMode
{
    kLexMain = 0,
    kLexTextureBlock,
    kLexFogBlock,
    kLexColorMaterialValue,
    kLexStencilBlock,
    kLexTexGenValue,
    kLexBindTarget,
    kLexCompareValue,
    kLexColorMaskValue,
    kLexModeCount,
};

// Token kinds; 0 is the end of the tokens, 1 to 255 are single characters and 256, 257 are left
// to the grammar.
enum ShaderToken
{
    kTokEnd = 0,
    kTokShader = 258, kTokProperties, kTokRange, kTokBind, kTokBindChannels, kTokTags, kTokLOD, kTokSubShader,
    kTokCategory, kTokFallback, kTokDependency, kTokCustomEditor, kTokOn, kTokOff, kTokSeparateSpecular, kTokOffset,
    kTokName, kTokZWrite, kTokAlphaToMask, kTokCull, kTokMaterial, kTokAmbient, kTokDiffuse, kTokSpecular,
    kTokEmission, kTokShininess, kTokLighting, kTokGpuProgramID, kTokPass, kTokGrabPass, kTokUsePass, kTokProgram,
    kTokSubProgram, kTokZTest, kTokAlphaTest, kTokFog, kTokStencil, kTokColorMask, kTokColorMaterial, kTokBlend,
    kTokBlendOp, kTokColor, kTokSetTexture, kTokFloat, kTokVector, kTokMatrix, kTokMatrixHalf, kTokKeywords,
    kTokConstBuffer, kTokBindCB, kTokSetBuffer, kTokGpuProgramIndex, kTokVectorInt, kTokScalarInt, kTokVectorBool,
    kTokScalarBool, kTokVectorHalf, kTokScalarHalf, kTokVectorShort, kTokScalarShort, kTokTextureDim,
    kTokConstantColor, kTokCombine, kTokQuad, kTokDouble, kTokLerp, kTokDot3, kTokDot3rgba, kTokLightmapMode,
    kTokCombinerOne, kTokTexGen, kTokCombinerSource, kTokTexGenMode, kTokFogModeValue, kTokMode, kTokDensity,
    kTokColorMaterialMode, kTokStencilRef, kTokReadMask, kTokWriteMask, kTokComp, kTokCompFront, kTokCompBack,
    kTokStencilPass, kTokFail, kTokZFail, kTokPassFront, kTokFailFront, kTokZFailFront, kTokPassBack, kTokFailBack,
    kTokZFailBack, kTokStencilOpValue, kTokCompareFunc, kTokCullModeValue, kTokBlendFactor, kTokBlendOpValue,
    kTokChannelTarget, kTokColorMaskBits, kTokIdent, kTokPropRef, kTokNumber, kTokString,
};

// The value of the token just returned.
struct ShaderTokenValue
{
    int      integer = 0;
    float    number = 0;
    TolvaStr text;
};

class ShaderLexer
{
public:
    // errors receives the parse errors and the #warning and #error messages; may be null.
    explicit ShaderLexer(ShaderErrors* errors) : m_Errors(errors) {}

    // Scans a copy of the bytes from line 1 in the main mode.
    void Begin(const char* text, size_t length);
    // The next token kind (kTokEnd at the end of the text or after a lexer error); Value() holds
    // what it carries.
    int  NextToken();
    void End()                              { m_Text.clear(); m_At = 0; }

    int  Line() const                       { return m_Line; }
    // Where the token just returned began (its column counts bytes of its line from 1); the end
    // of the text for kTokEnd.
    int  TokenLine() const                  { return m_TokenLine; }
    int  TokenColumn() const                { return m_TokenColumn; }
    ShaderLexerMode Mode() const            { return m_Mode; }
    const ShaderTokenValue& Value() const   { return m_Value; }

private:
    char Peek(size_t ahead = 0) const       { return m_At + ahead < m_Text.size() ? m_Text[m_At + ahead] : '\0'; }
    // Skips spaces, line breaks, comments and directives; false after a lexer error.
    bool SkipIgnored();
    bool SkipBlockComment();
    bool RunDirective(size_t wordLength);
    // Counts the line break at the position, if any, and steps past it.
    bool SkipLineBreak();
    // One more line, beginning at nextLineStart; a line number set to the largest by #line stays
    // there.
    void CountLine(size_t nextLineStart)    { if (m_Line < INT_MAX) m_Line++; m_LineStart = nextLineStart; }
    int  ColumnAt(size_t at) const          { return int(std::min<size_t>(at - m_LineStart + 1, INT_MAX)); }
    // The token that begins at the position.
    void MarkToken()                        { m_TokenLine = m_Line; m_TokenColumn = ColumnAt(m_At); }
    int  NextColorMaterialToken();
    void ReportError(const char* message);

    ShaderErrors*       m_Errors;
    std::vector<char>   m_Text;
    size_t              m_At = 0;
    int                 m_Line = 1;
    size_t              m_LineStart = 0;    // where the line of m_At begins
    int                 m_TokenLine = 1;
    int                 m_TokenColumn = 1;
    ShaderLexerMode     m_Mode = kLexMain;
    bool                m_Failed = false;
    ShaderTokenValue    m_Value;
};
