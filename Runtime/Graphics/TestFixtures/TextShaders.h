#pragma once

// Shaders made from their text for a test, destroyed with the holder.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TextShaders
{
public:
    // The class registry ready for shaders; once per test suite.
    static void RegisterClasses()
    {
        ExecuteInitializations();
        Shader::RegisterClassA();
        Object::InitializeAllClasses();
    }
    TextShaders() = default;
    TextShaders(const TextShaders&) = delete;
    TextShaders& operator=(const TextShaders&) = delete;
    ~TextShaders()
    {
        for (Object* object : m_Made)
            DestroySingleObject(object);
    }
    Shader& New(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Made.push_back(shader);
        EXPECT_TRUE(shader->SetScriptText(TolvaStr(text.c_str())));
        return *shader;
    }

private:
    std::vector<Object*> m_Made;
};
