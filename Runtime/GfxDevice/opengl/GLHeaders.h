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

// Framebuffer bit depths, gone from the core header.
#ifndef GL_RED_BITS
#define GL_RED_BITS 0x0D52
#define GL_GREEN_BITS 0x0D53
#define GL_BLUE_BITS 0x0D54
#define GL_ALPHA_BITS 0x0D55
#define GL_DEPTH_BITS 0x0D56
#define GL_STENCIL_BITS 0x0D57
#endif
#ifndef GL_SCALED_RESOLVE_FASTEST_EXT
#define GL_SCALED_RESOLVE_FASTEST_EXT 0x90BA
#endif
