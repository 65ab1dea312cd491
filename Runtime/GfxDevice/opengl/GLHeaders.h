#pragma once

// The GL declarations of the GL back end: the desktop core header for the entry-point types and
// enumerants, the ES extension header for the mobile formats and extensions, and the few values
// neither declares.

#include <GL/glcorearb.h>
#include <GLES2/gl2platform.h>
#include <GLES2/gl2ext.h>

#ifndef GL_PARAMETER_BUFFER_ARB
#define GL_PARAMETER_BUFFER_ARB 0x80EE
#endif
