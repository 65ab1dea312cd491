#pragma once

// GL object names: 0 and -1 both mean none; a deleted object's name becomes -1.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

const GLuint kGLDeletedName = static_cast<GLuint>(-1);

inline bool IsDeletableGLName(GLuint name)
{
    return name != 0 && name != kGLDeletedName;
}
