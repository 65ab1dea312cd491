/*
 * Turns a private copy of shader text into tokens, one for each NextToken call, with the mode left
 * by earlier tokens deciding which words count as keywords. A call first passes over blanks,
 * comments and directives, marks where the token begins, then measures the candidate kinds at that
 * same position and takes the longest. The keyword table drives the modes: a row lists the modes
 * that know its word and the mode that follows it. Begin must come first, since it resets the
 * position, line, mode and failure flag that the scanning methods share. A lexer error sets that
 * flag, and later calls then return kTokEnd until the next Begin.
 */
#include "Runtime/Shaders/ShaderParser/ShaderLexer.h"

#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// One bit per lexer mode, so that a row can belong to several modes and NextToken can test it with
// a single AND against 1u << m_Mode. kLexColorMaterialValue has no bit because NextToken leaves
// for NextColorMaterialToken before it consults the table.
enum ModeBits : uint32_t
{
    kInMain = 1u << kLexMain,
    kInTexture = 1u << kLexTextureBlock,
    kInFog = 1u << kLexFogBlock,
    kInStencil = 1u << kLexStencilBlock,
    kInTexGen = 1u << kLexTexGenValue,
    kInBind = 1u << kLexBindTarget,
    kInCompare = 1u << kLexCompareValue,
    kInColorMask = 1u << kLexColorMaskValue,
    // Where the main keywords and the program keywords are recognized.
    kMainKeywords = kInMain | kInTexGen | kInBind | kInCompare | kInColorMask,
    // Narrower than the main set: while a compare, bind or colour mask value is still pending,
    // these words are read as identifiers. In "ZTest Off SetTexture" the mode is still the compare
    // value, so SetTexture is a kTokIdent.
    kProgramKeywords = kInMain | kInTexture,
};

// Conditions on a row's changeTo, tested against the mode in force when the word was read. They
// have no effect on a row whose changeTo is kNoModeChange.
enum ModeChangeRule
{
    kChangeAlways = 0,
    kChangeOutsideTextureBlock,     // Bind: a binding inside a texture block keeps the block
    kChangeOnlyFromCompareValue,    // a compare function ends a ZTest or AlphaTest value only
};

// Zero is kLexMain, a real target, so the absence of a change needs a value outside the mode enum.
const int kNoModeChange = -1;

// One word in one meaning. The same lexeme may appear in several rows with different modes, as
// "Pass" does for the main modes and for the stencil block. A lexeme may hold a space, which then
// has to match exactly one space in the text.
struct KeywordRow
{
    std::string lexeme;
    int         token;
    int         value;
    uint32_t    modes;
    int         changeTo;
    int         rule;
};

// Folds ASCII letters alone, whatever the locale, and leaves other bytes as they are.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// For words that are told apart by their token kind; their value stays 0.
void AddRows(std::vector<KeywordRow>& rows, std::initializer_list<std::pair<const char*, int>> words, uint32_t modes,
             int changeTo = kNoModeChange, int rule = kChangeAlways)
{
    for (const auto& word : words)
        rows.push_back({word.first, word.second, 0, modes, changeTo, rule});
}

// For words that share one token kind and are told apart by the number that ends up in
// Value().integer.
void AddValueRows(std::vector<KeywordRow>& rows, int token, std::initializer_list<std::pair<const char*, int>> words,
                  uint32_t modes, int changeTo = kNoModeChange, int rule = kChangeAlways)
{
    for (const auto& word : words)
        rows.push_back({word.first, token, word.second, modes, changeTo, rule});
}

// The keyword rows in the order that breaks ties between matches of equal length.
std::vector<KeywordRow> MakeKeywordRows()
{
    std::vector<KeywordRow> rows;
    const uint32_t M = kMainKeywords;
    const uint32_t P = kProgramKeywords;
    AddRows(rows, {{"Shader", kTokShader}, {"Properties", kTokProperties}}, M);
    AddRows(rows, {{"Range", kTokRange}}, M | kInFog);
    // Outside a texture block the next word is a vertex channel, so the mode moves to the bind
    // target. Inside one the rule holds the mode, and the block's own keywords stay known after
    // Bind.
    AddRows(rows, {{"Bind", kTokBind}}, M | kInTexture, kLexBindTarget, kChangeOutsideTextureBlock);
    // These leave the mode alone, even when a value is pending. After "ColorMask Off Offset" the
    // lexer is still in the colour mask mode, so a following lone 0 is read as a mask.
    AddRows(rows, {{"BindChannels", kTokBindChannels}, {"Tags", kTokTags}, {"LOD", kTokLOD}, {"SubShader", kTokSubShader},
                   {"Category", kTokCategory}, {"Fallback", kTokFallback}, {"Dependency", kTokDependency},
                   {"CustomEditor", kTokCustomEditor}, {"On", kTokOn}, {"True", kTokOn}, {"Off", kTokOff},
                   {"False", kTokOff}, {"SeparateSpecular", kTokSeparateSpecular}, {"Offset", kTokOffset},
                   {"Name", kTokName}, {"ZWrite", kTokZWrite}, {"AlphaToMask", kTokAlphaToMask}, {"Cull", kTokCull},
                   {"Material", kTokMaterial}, {"Ambient", kTokAmbient}, {"Diffuse", kTokDiffuse},
                   {"Specular", kTokSpecular}, {"Emission", kTokEmission}, {"Shininess", kTokShininess},
                   {"Lighting", kTokLighting}, {"GpuProgramID", kTokGpuProgramID}},
            M);
    // Block keywords put the lexer back in the main mode, which ends a value mode left open by
    // something like "ZTest Off". The stencil meaning of Pass has its own row below.
    AddRows(rows, {{"Pass", kTokPass}, {"GrabPass", kTokGrabPass}, {"UsePass", kTokUsePass}, {"Program", kTokProgram},
                   {"SubProgram", kTokSubProgram}},
            M, kLexMain);
    // The compare functions are known just in the compare and stencil modes, so these two words
    // have to open the compare mode for their value.
    AddRows(rows, {{"ZTest", kTokZTest}, {"AlphaTest", kTokAlphaTest}}, M, kLexCompareValue);
    AddRows(rows, {{"Fog", kTokFog}}, M, kLexFogBlock);
    AddRows(rows, {{"Stencil", kTokStencil}}, M, kLexStencilBlock);
    AddRows(rows, {{"ColorMask", kTokColorMask}}, M, kLexColorMaskValue);
    AddRows(rows, {{"ColorMaterial", kTokColorMaterial}}, M, kLexColorMaterialValue);
    AddRows(rows, {{"Blend", kTokBlend}, {"BlendOp", kTokBlendOp}}, M, kLexMain);
    // Bind mode is taken out so that Color after a Bind reaches the channel target row instead.
    // The fog block is added because a fog colour uses the same keyword.
    AddRows(rows, {{"Color", kTokColor}}, (M & ~kInBind) | kInFog);
    AddRows(rows, {{"SetTexture", kTokSetTexture}}, P, kLexTextureBlock);
    // Int yields the same token as Float, so the two spellings cannot be told apart by kind.
    AddRows(rows, {{"Float", kTokFloat}, {"Int", kTokFloat}, {"Vector", kTokVector}, {"Matrix", kTokMatrix},
                   {"MatrixHalf", kTokMatrixHalf}, {"Keywords", kTokKeywords}, {"ConstBuffer", kTokConstBuffer},
                   {"BindCB", kTokBindCB}, {"SetBuffer", kTokSetBuffer}, {"GpuProgramIndex", kTokGpuProgramIndex},
                   {"VectorInt", kTokVectorInt}, {"ScalarInt", kTokScalarInt}, {"VectorBool", kTokVectorBool},
                   {"ScalarBool", kTokScalarBool}, {"VectorHalf", kTokVectorHalf}, {"ScalarHalf", kTokScalarHalf},
                   {"VectorShort", kTokVectorShort}, {"ScalarShort", kTokScalarShort}},
            P);
    // A dimension word switches to the texture block mode, and the next '}' switches back, as in
    // _Cube ("c", Cube) = "" {}. "2D" wins over the number 2 because its match is two bytes long
    // against one. Rect carries the same value as 2D.
    AddValueRows(rows, kTokTextureDim, {{"2D", 2}, {"3D", 3}, {"Cube", 4}, {"Rect", 2}, {"Any", 5}}, P, kLexTextureBlock);
    // One and ConstantColor are also blend factors in the main modes. The mode sets do not
    // overlap, so which row applies depends on where the word stands.
    AddRows(rows, {{"ConstantColor", kTokConstantColor}, {"Combine", kTokCombine}, {"Quad", kTokQuad},
                   {"Double", kTokDouble}, {"Lerp", kTokLerp}, {"Dot3", kTokDot3}, {"Dot3rgba", kTokDot3rgba},
                   {"LightmapMode", kTokLightmapMode}, {"One", kTokCombinerOne}},
            kInTexture);
    AddRows(rows, {{"TexGen", kTokTexGen}}, kInTexture, kLexTexGenValue);
    // "Texture Alpha" is 13 bytes against 7 for "Texture", so the longest match picks the alpha
    // form when a single space separates the words.
    AddValueRows(rows, kTokCombinerSource,
                 {{"Previous", 0}, {"Texture", 1}, {"Constant", 2}, {"Primary", 3}, {"Previous Alpha", 4},
                  {"Texture Alpha", 5}, {"Constant Alpha", 6}, {"Primary Alpha", 7}},
                 kInTexture);
    // Going back to the texture block rather than to the main mode keeps the rest of that block's
    // keywords known.
    AddValueRows(rows, kTokTexGenMode,
                 {{"SphereMap", 0}, {"EyeLinear", 0}, {"CubeReflect", 0}, {"CubeNormal", 0}, {"ObjectLinear", 0}},
                 kInTexGen, kLexTextureBlock);
    // Off is a fog mode value here, not kTokOff, since the fog block is not among the main keyword
    // modes.
    AddValueRows(rows, kTokFogModeValue, {{"Off", 0}, {"Linear", 1}, {"Exp", 2}, {"Exp2", 3}, {"Global", -1}}, kInFog);
    AddRows(rows, {{"Mode", kTokMode}, {"Density", kTokDensity}}, kInFog);
    // None of these changes the mode, so a stencil block lasts until its '}'.
    AddRows(rows, {{"Ref", kTokStencilRef}, {"ReadMask", kTokReadMask}, {"WriteMask", kTokWriteMask}, {"Comp", kTokComp},
                   {"CompFront", kTokCompFront}, {"CompBack", kTokCompBack}, {"Pass", kTokStencilPass},
                   {"Fail", kTokFail}, {"ZFail", kTokZFail}, {"PassFront", kTokPassFront}, {"FailFront", kTokFailFront},
                   {"ZFailFront", kTokZFailFront}, {"PassBack", kTokPassBack}, {"FailBack", kTokFailBack},
                   {"ZFailBack", kTokZFailBack}},
            kInStencil);
    AddValueRows(rows, kTokStencilOpValue,
                 {{"Keep", 0}, {"Zero", 1}, {"Replace", 2}, {"IncrSat", 3}, {"DecrSat", 4}, {"Invert", 5},
                  {"IncrWrap", 6}, {"DecrWrap", 7}},
                 kInStencil);
    // After ZTest or AlphaTest the function completes the value and the main mode returns. In a
    // stencil block the rule suppresses that change; otherwise "Comp Always" would cut the block
    // short and a following Pass would be read as the pass keyword.
    AddValueRows(rows, kTokCompareFunc,
                 {{"Never", 1}, {"Less", 2}, {"Equal", 3}, {"LEqual", 4}, {"Greater", 5}, {"NotEqual", 6},
                  {"GEqual", 7}, {"Always", 8}},
                 kInCompare | kInStencil, kLexMain, kChangeOnlyFromCompareValue);
    AddValueRows(rows, kTokCullModeValue, {{"Front", 1}, {"Back", 2}}, M);
    // The constant factors share numbers with plain ones: ConstantColor and ConstantAlpha give 1
    // like One, and their OneMinus forms give 0 like Zero.
    AddValueRows(rows, kTokBlendFactor,
                 {{"Zero", 0}, {"One", 1}, {"DstColor", 2}, {"SrcColor", 3}, {"OneMinusDstColor", 4}, {"SrcAlpha", 5},
                  {"OneMinusSrcColor", 6}, {"DstAlpha", 7}, {"OneMinusDstAlpha", 8}, {"SrcAlphaSaturate", 9},
                  {"OneMinusSrcAlpha", 10}, {"ConstantColor", 1}, {"OneMinusConstantColor", 0},
                  {"ConstantAlpha", 1}, {"OneMinusConstantAlpha", 0}},
                 M);
    AddValueRows(rows, kTokBlendOpValue,
                 {{"Add", 0}, {"Sub", 1}, {"RevSub", 2}, {"Min", 3}, {"Max", 4}, {"LogicalClear", 5},
                  {"LogicalSet", 6}, {"LogicalCopy", 7}, {"LogicalCopyInverted", 8}, {"LogicalNoop", 9},
                  {"LogicalInvert", 10}, {"LogicalAnd", 11}, {"LogicalNand", 12}, {"LogicalOr", 13},
                  {"LogicalNor", 14}, {"LogicalXor", 15}, {"LogicalEquiv", 16}, {"LogicalAndReverse", 17},
                  {"LogicalAndInverted", 18}, {"LogicalOrReverse", 19}, {"LogicalOrInverted", 20},
                  {"Multiply", 21}, {"Screen", 22}, {"Overlay", 23}, {"Darken", 24}, {"Lighten", 25},
                  {"ColorDodge", 26}, {"ColorBurn", 27}, {"HardLight", 28}, {"SoftLight", 29}, {"Difference", 30},
                  {"Exclusion", 31}, {"HSLHue", 32}, {"HSLSaturation", 33}, {"HSLColor", 34}, {"HSLLuminosity", 35}},
                 M);
    // A channel completes the binding, so these rows and the numbered ones below go back to the
    // main mode. Color and Color0 name the same channel, while TexCoord without a digit has a
    // number of its own.
    AddValueRows(rows, kTokChannelTarget, {{"Vertex", 0}, {"Color", 1}, {"Color0", 1}, {"Normal", 2}, {"TexCoord", 3}},
                 kInBind, kLexMain);
    // TexCoord0 to TexCoord7 take 4 to 11, directly after the named channels.
    for (int i = 0; i < 8; i++)
        rows.push_back({"TexCoord" + std::to_string(i), kTokChannelTarget, 4 + i, kInBind, kLexMain, kChangeAlways});
    // ATTR0 to ATTR15 take 12 to 27. "ATTR15" also begins with the row "ATTR1", and the longer
    // match settles it.
    for (int i = 0; i < 16; i++)
        rows.push_back({"ATTR" + std::to_string(i), kTokChannelTarget, 12 + i, kInBind, kLexMain, kChangeAlways});
    return rows;
}

// Built at the first call and shared by all lexers afterwards. The rows are not changed again, so
// NextToken can hold a pointer to one.
const std::vector<KeywordRow>& KeywordRows()
{
    static const std::vector<KeywordRow> rows = MakeKeywordRows();
    return rows;
}

bool IsIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '#';
}

bool IsIdentChar(char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsColorMaskChar(char c)
{
    return c == 'R' || c == 'G' || c == 'B' || c == 'A' || c == 'r' || c == 'g' || c == 'b' || c == 'a' || c == '0';
}

// Red is the highest bit, so "RGB" gives 8 + 4 + 2 = 14. '0' falls to the default and adds
// nothing, which makes the mask "0" an empty one.
int ColorMaskBit(char c)
{
    switch (c)
    {
        case 'R': case 'r': return 8;
        case 'G': case 'g': return 4;
        case 'B': case 'b': return 2;
        case 'A': case 'a': return 1;
        default: return 0;
    }
}

// The length of a number at text, 0 when none: -?(digits(.digits*)?|.digits+).
size_t NumberLength(const char* text, size_t available)
{
    // There is no exponent and no plus sign: "1e5" gives length 1 and leaves "e5" for the next
    // token.
    size_t at = 0;
    if (at < available && text[at] == '-')
        at++;
    const size_t start = at;
    while (at < available && IsDigit(text[at]))
        at++;
    if (at > start)
    {
        if (at < available && text[at] == '.')
            for (at++; at < available && IsDigit(text[at]); at++)
            {
            }
        return at;
    }
    // Without digits before it, a point needs one after it. A lone "." or "-" therefore has length
    // 0 and becomes a single-character token, while "-.5" is a number.
    if (at + 1 < available && text[at] == '.' && IsDigit(text[at + 1]))
    {
        for (at++; at < available && IsDigit(text[at]); at++)
        {
        }
        return at;
    }
    return 0;
}

// Digits accumulated in double precision, each fraction digit a tenth of the one before.
float SimpleStringToFloat(const char* text, size_t length)
{
    // Expects a span that NumberLength has measured, as it stops quietly at the first byte that
    // does not fit. For "-1.25" the value runs 1, 1.2, 1.25 and is negated at the end.
    size_t at = 0;
    const bool negative = length > 0 && text[0] == '-';
    if (negative)
        at++;
    double value = 0;
    for (; at < length && IsDigit(text[at]); at++)
        value = value * 10 + (text[at] - '0');
    if (at < length && text[at] == '.')
    {
        double scale = 0.1;
        for (at++; at < length && IsDigit(text[at]); at++, scale *= 0.1)
            value += (text[at] - '0') * scale;
    }
    return static_cast<float>(negative ? -value : value);
}
}

// Copies the text, so the caller's buffer may go away afterwards. All scanning state is reset,
// which lets one lexer be used again after End or after a failure; the error sink stays the same.
void ShaderLexer::Begin(const char* text, size_t length)
{
    m_Text.assign(text, text + length);
    m_At = 0;
    m_Line = 1;
    m_LineStart = 0;
    m_TokenLine = 1;
    m_TokenColumn = 1;
    m_Mode = kLexMain;
    m_Failed = false;
    m_Value = ShaderTokenValue();
}

// Reports the current position, so a caller must not move m_At or m_Line away from the spot it
// wants named. The failure flag is set even when there is no sink.
void ShaderLexer::ReportError(const char* message)
{
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(TolvaStr("Parse error: ") + message, m_Line, false, false, ColumnAt(m_At));
    m_Failed = true;
}

bool ShaderLexer::SkipLineBreak()
{
    const char c = Peek();
    if (c != '\r' && c != '\n')
        return false;
    const char next = Peek(1);
    // Two different break characters in a row are one break, "\r\n" as well as "\n\r". Two equal
    // ones are two breaks, and the second is left for the next call.
    m_At += (next == '\r' || next == '\n') && next != c ? 2 : 1;
    CountLine(m_At);
    return true;
}

bool ShaderLexer::SkipBlockComment()
{
    int depth = 0;
    while (m_At < m_Text.size())
    {
        const char c = m_Text[m_At];
        if (c == '/' && Peek(1) == '*')
        {
            depth++;
            m_At += 2;
        }
        else if (c == '*' && Peek(1) == '/')
        {
            // The '/' of an inner comment's end may open a new one.
            if (--depth == 0)
            {
                // The outermost end is consumed whole, so its '/' cannot open another comment.
                m_At += 2;
                return true;
            }
            m_At++;
        }
        else if (c == '\r' || c == '\n')
        {
            m_At += c == '\r' && Peek(1) == '\n' ? 2 : 1;
            CountLine(m_At);
        }
        else
            m_At++;
    }
    ReportError("Block comment not closed (EOF in comment)");
    return false;
}

// Expects the position on the '#' and wordLength to cover the whole word, '#' included.
// SkipIgnored has already established that it is one of the three directives, so whatever is
// neither #line nor #warning is #error.
bool ShaderLexer::RunDirective(size_t wordLength)
{
    const char* word = &m_Text[m_At];
    if (wordLength == 5 && strncasecmp(word, "#line", 5) == 0)
    {
        m_At += 5;
        int64_t value = 0;
        int digits = 0;
        for (;; m_At++)
        {
            const char c = Peek();
            // The number needs a character after it to end it; a zero byte counts as the end of
            // the text.
            if (m_At >= m_Text.size() || c == '\0')
            {
                ReportError("EOF in #LINE directive");
                return false;
            }
            if (c == ' ' || c == '\t')
                continue;
            if (IsDigit(c) && digits < 255)
            {
                digits++;
                // Clamping at each digit keeps the product far below the 64-bit limit, however
                // many digits follow.
                value = std::min<int64_t>(value * 10 + (c - '0'), INT_MAX);
                continue;
            }
            m_At++;
            break;
        }
        m_Line = static_cast<int>(value);
        return true;
    }
    const bool warning = wordLength == 8 && strncasecmp(word, "#warning", 8) == 0;
    // Saved before the position moves, so that the message is recorded at the '#'.
    const int line = m_Line;
    const int column = ColumnAt(m_At);
    m_At += wordLength;
    while (Peek() == ' ' || Peek() == '\t')
        m_At++;
    const size_t start = m_At;
    while (m_At < m_Text.size() && Peek() != '\r' && Peek() != '\n' && Peek() != '\0')
        m_At++;
    // An empty message, or one that runs into the end of the text without a line break, is a lexer
    // error. The break itself stays unread so that SkipLineBreak counts it.
    if (m_At == start || m_At >= m_Text.size() || Peek() == '\0')
    {
        ReportError(warning ? "#warning not terminated" : "#error not terminated");
        return false;
    }
    // The message goes out without the "Parse error: " prefix and the failure flag is untouched,
    // so tokens continue even after #error.
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(TolvaStr(&m_Text[start], m_At - start), line, warning, false, column);
    return true;
}

// On true the position is at the first byte of a token or at the end of the text. On false the
// error has already been reported.
bool ShaderLexer::SkipIgnored()
{
    while (m_At < m_Text.size())
    {
        const char c = m_Text[m_At];
        if (c == ' ' || c == '\t')
            m_At++;
        else if (SkipLineBreak())
            continue;
        else if (c == '/' && Peek(1) == '/')
        {
            // Stops in front of the line break, which the next round counts.
            while (m_At < m_Text.size() && Peek() != '\r' && Peek() != '\n')
                m_At++;
        }
        else if (c == '/' && Peek(1) == '*')
        {
            if (!SkipBlockComment())
                return false;
        }
        else if (c == '#')
        {
            size_t length = 1;
            while (IsIdentChar(Peek(length)))
                length++;
            const char* word = &m_Text[m_At];
            const bool directive = (length == 5 && strncasecmp(word, "#line", 5) == 0) ||
                                   (length == 8 && strncasecmp(word, "#warning", 8) == 0) ||
                                   (length == 6 && strncasecmp(word, "#error", 6) == 0);
            if (!directive)
                return true;
            if (!RunDirective(length))
                return false;
        }
        else
            return true;
    }
    return true;
}

// Passes over whatever stands before one of its two words, so "ColorMaterial x\ny
// AmbientAndDiffuse" yields the mode word next. Without a match it runs to the end of the text and
// ends the tokens.
int ShaderLexer::NextColorMaterialToken()
{
    static const struct
    {
        const char* word;
        int value;
    } kModes[] = {{"AmbientAndDiffuse", 2}, {"Emission", 1}};
    for (; m_At < m_Text.size(); m_At++)
        for (const auto& mode : kModes)
        {
            const size_t length = std::strlen(mode.word);
            // The copy has no terminating zero, so the remaining length must be checked before
            // comparing.
            if (m_Text.size() - m_At >= length && strncasecmp(&m_Text[m_At], mode.word, length) == 0)
            {
                m_At += length;
                m_Value.integer = mode.value;
                m_Mode = kLexMain;
                return kTokColorMaterialMode;
            }
        }
    return kTokEnd;
}

int ShaderLexer::NextToken()
{
    // Cleared on each call so that a token without a value does not show the previous one's, and
    // so that the mask bits below can be ORed into 0.
    m_Value = ShaderTokenValue();
    if (m_Failed)
        return kTokEnd;
    if (m_Mode == kLexColorMaterialValue)
    {
        MarkToken();
        return NextColorMaterialToken();
    }
    const bool skipped = SkipIgnored();
    // Marked after the skipping, so the position is that of the token itself and not of the blanks
    // before it.
    MarkToken();
    // A zero byte ends the tokens like the end of the text. It is not consumed, so further calls
    // stop there too.
    if (!skipped || m_At >= m_Text.size() || Peek() == '\0')
        return kTokEnd;

    const char* text = &m_Text[m_At];
    const size_t available = m_Text.size() - m_At;
    // The longest match wins; of equal lengths the earlier kind: keywords in table order, then
    // colour masks, identifiers, references, numbers, strings and single characters.
    const KeywordRow* keyword = nullptr;
    size_t keywordLength = 0;
    const uint32_t modeBit = 1u << m_Mode;
    const char first = AsciiLower(text[0]);
    for (const KeywordRow& row : KeywordRows())
    {
        const size_t length = row.lexeme.size();
        // The strict comparison keeps the earlier row when lengths are equal. Comparing the first
        // letter beforehand spares most rows the full comparison.
        if ((row.modes & modeBit) && length > keywordLength && length <= available &&
            AsciiLower(row.lexeme[0]) == first && strncasecmp(text, row.lexeme.c_str(), length) == 0)
        {
            keyword = &row;
            keywordLength = length;
        }
    }
    // "RGB" is as long a mask as it is an identifier, and the mask wins by order. "RGBAX" is a
    // mask of 4 but an identifier of 5, so it becomes an identifier.
    size_t maskLength = 0;
    if (m_Mode == kLexColorMaskValue)
        while (maskLength < available && IsColorMaskChar(text[maskLength]))
            maskLength++;
    // This length is what makes keywords match whole words: "SubShader1" is 10 bytes as an
    // identifier against 9 for the keyword.
    size_t identLength = 0;
    if (IsIdentStart(text[0]))
        for (identLength = 1; identLength < available && IsIdentChar(text[identLength]); identLength++)
        {
        }
    size_t refLength = 0;
    if (text[0] == '[' && available > 2 && IsIdentStart(text[1]))
    {
        size_t at = 2;
        // strchr also finds the terminating zero of its set, hence the separate test for '\0'. A
        // character outside the set before the ']', such as '-' or a tab, leaves the length at 0,
        // and '[' becomes a token of its own.
        while (at < available && (IsIdentChar(text[at]) || std::strchr(" (),.", text[at]) != nullptr) && text[at] != '\0')
            at++;
        if (at < available && text[at] == ']')
            refLength = at + 1;
    }
    const size_t numberLength = NumberLength(text, available);
    size_t stringLength = 0;
    if (text[0] == '"')
    {
        // There are no escapes: the next quote closes the string, even on a later line. Without
        // one the opening quote is returned as a single character.
        const void* close = std::memchr(text + 1, '"', available - 1);
        if (close != nullptr)
            stringLength = static_cast<const char*>(close) - text + 1;
    }

    const size_t longest = std::max({keywordLength, maskLength, identLength, refLength, numberLength, stringLength});
    if (longest == 0)
    {
        m_At++;
        // Blocks do not nest here; the first '}' ends the mode. In the value modes a '}' changes
        // nothing.
        if (text[0] == '}' && (m_Mode == kLexTextureBlock || m_Mode == kLexFogBlock || m_Mode == kLexStencilBlock))
            m_Mode = kLexMain;
        // The unsigned cast keeps bytes above 127 in the range 128 to 255 instead of making them
        // negative kinds.
        return static_cast<unsigned char>(text[0]);
    }
    m_At += longest;
    // The order of these tests carries out the tie rule, so moving one changes which kind wins. A
    // keyword length equal to the nonzero longest also guarantees that keyword is set.
    if (keywordLength == longest)
    {
        m_Value.integer = keyword->value;
        const bool change = keyword->changeTo != kNoModeChange &&
                            !(keyword->rule == kChangeOutsideTextureBlock && m_Mode == kLexTextureBlock) &&
                            !(keyword->rule == kChangeOnlyFromCompareValue && m_Mode != kLexCompareValue);
        if (change)
            m_Mode = static_cast<ShaderLexerMode>(keyword->changeTo);
        return keyword->token;
    }
    if (maskLength == longest)
    {
        // Repeated letters and zeros do no harm: "A0GG" gives 1 | 0 | 4 | 4 = 5.
        for (size_t i = 0; i < maskLength; i++)
            m_Value.integer |= ColorMaskBit(text[i]);
        m_Mode = kLexMain;
        return kTokColorMaskBits;
    }
    if (identLength == longest)
    {
        m_Value.text.assign(text, identLength);
        return kTokIdent;
    }
    if (refLength == longest)
    {
        // Drops the brackets and keeps inner blanks and parentheses, so "[_Main Tex (RGB)]"
        // carries "_Main Tex (RGB)".
        m_Value.text.assign(text + 1, refLength - 2);
        return kTokPropRef;
    }
    if (numberLength == longest)
    {
        m_Value.number = SimpleStringToFloat(text, numberLength);
        return kTokNumber;
    }
    // The breaks inside the string are counted after the token was marked, so TokenLine() is the
    // line it opens on and Line() the one it closes on.
    for (size_t i = 1; i + 1 < stringLength; i++)
        if (text[i] == '\n')
            CountLine(size_t(text - m_Text.data()) + i + 1);
    m_Value.text.assign(text + 1, stringLength - 2);
    return kTokString;
}
