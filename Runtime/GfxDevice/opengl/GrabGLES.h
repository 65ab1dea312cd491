#pragma once

// Copying a rectangle of the active render target into a texture (a grab): resolved first when
// the target is multisampled, then copied by the first of texture copy, framebuffer blit or
// read-back and upload that the two formats allow. Render thread only.

class ApiGLES;
class ComputeGLES;
class FrameBufferGLES;
class TexturesGLES;
class GLFormatTable;
struct RenderSurfaceGLES;

// Whether the driver copies pixels of the source row into the destination row with a texture
// copy on a context of the level.
bool AreFormatRowsCopyCompatibleGLES(const GLFormatTable& formats, int level, int sourceRow, int destinationRow);

// Copies (x, y, width, height) of the active target's first colour into the destination colour
// surface's texture at (0, 0); logs and copies nothing for a destination without texture or an
// unsupported destination format.
void GrabIntoTextureGLES(ApiGLES& api, FrameBufferGLES& framebuffers, TexturesGLES& textures, ComputeGLES& compute,
                         RenderSurfaceGLES* destination, int x, int y, int width, int height);
