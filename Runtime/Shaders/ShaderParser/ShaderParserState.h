#pragma once

// What the grammar's actions share while one shader description is parsed: the lexer, the
// shader being built, the stack of render states (each block that may change state works on a
// copy of the top and drops it, or copies its own fields back, when it closes), the program
// slots of the pass being read and the block being filled.

#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderLexer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ShaderErrors;

// True when a sub-program written for the platform text is not for the running device.
typedef std::function<bool(const char* platform)> SubProgramSkipTest;

class ShaderParserState
{
public:
    ShaderParserState(ShaderErrors* errors, ParsedShader* shader);

    ShaderLexer&        Lexer()             { return m_Lexer; }
    ShaderErrors*       Errors()            { return m_Errors; }
    ParsedShader&       Shader()            { return *m_Shader; }
    void SetSkipTest(SubProgramSkipTest test)  { m_SkipTest = std::move(test); }

    // Keeps the text of a token until the parse ends; returns its number.
    int  KeepText(const TolvaStr& text);
    const std::string& Text(int index) const { return m_Texts[index]; }

    // The state stack.
    void PushState();
    void PopState();
    ParsedRenderState& Top()                { return *m_States.back(); }
    ParsedRenderState& BelowTop()           { return *m_States[m_States.size() - 2]; }
    size_t StateDepth() const               { return m_States.size(); }

    void Warn(const char* message);
    void Error(const char* message);
    void ReportSyntaxError(const char* message);

    // Actions.
    void SetShaderName(int text);
    void AddProperty(int attributesFrom, int name, int description, int type, const float value[4],
                     int textureName, int dimension);
    void AddAttribute(int text)             { m_Attributes.push_back(text); }
    size_t AttributeMark() const            { return m_Attributes.size(); }

    void BeginTags()                        { m_BlockTags.clear(); }
    void AddTagPair(int key, int value);
    void EndTags(ParsedTagMap& into);

    void BeginBindChannels()                { m_BlockChannels = ParsedChannelBindings(); }
    void AddChannelBinding(int sourceText, int target, bool checked);
    void EndBindChannels();

    void BeginSubShader();
    void EndSubShader();
    void BeginPass();
    void EndPass();
    void AddUsePass(int path);
    void BeginGrabPass();
    ParsedGrabPass& GrabPass()              { return *m_GrabPass; }
    void EndGrabPass();

    void BeginTextureStage(int propertyText);
    ParsedTextureStage& Stage()             { return m_Stages.back(); }
    void StageMatrix(int text);

    void BeginProgram(int typeText);
    void EndProgram();
    void BeginSubProgram(int platformText);
    ParsedSubProgram* SubProgram()          { return m_SubProgram.get(); }
    void EndSubProgram();
    void AddVectorParam(int type, int index, int name, int columns);
    void AddMatrixParam(int type, int index, int name, int rows);

    int  PropertyId(int text) const;

private:
    ShaderLexer                 m_Lexer;
    ShaderErrors*               m_Errors;
    ParsedShader*               m_Shader;
    SubProgramSkipTest          m_SkipTest;
    std::vector<std::string>    m_Texts;
    std::vector<std::unique_ptr<ParsedRenderState>> m_States;
    std::vector<int>            m_Attributes;
    ParsedTagMap                m_BlockTags;
    ParsedChannelBindings       m_BlockChannels;
    std::unique_ptr<ParsedSubShader> m_SubShader;
    std::vector<ParsedTextureStage> m_Stages;
    std::unique_ptr<ParsedProgram> m_Slots[kParsedProgramSlotCount];
    std::unique_ptr<ParsedProgram> m_Program;
    int                         m_ProgramSlot = -1;
    std::string                 m_ProgramType;
    std::unique_ptr<ParsedSubProgram> m_SubProgram;
    bool                        m_SkipSubProgram = false;
    std::unique_ptr<ParsedGrabPass> m_GrabPass;
};

// Runs the grammar over the lexer's tokens: 0 on success, 1 after a syntax error, 2 when the
// parser stack is exhausted.
int ShaderParse(ShaderParserState& state);

// Parses the text into shader from the default state; the errors receive every parse error and
// warning. Returns what ShaderParse returns; every state is popped whatever the outcome.
int ParseShaderDescription(const char* text, size_t length, ShaderErrors* errors, ParsedShader& shader,
                           SubProgramSkipTest skipTest = SubProgramSkipTest());
