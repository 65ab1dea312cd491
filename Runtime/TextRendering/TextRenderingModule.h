#pragma once

// The text-rendering module: "RegisterModule_TextRendering" registers the classes Font, GUIText
// and TextMesh, the text script bindings, and a set-up that publishes ITextRendering, installs the
// per-frame sweep of the text mesh cache and registers the cache's reactions to scene loads and
// device resets; its cleanup withdraws the interface.

extern "C" void RegisterModule_TextRendering();

class ITextRendering;
// The interface the set-up publishes; it keeps no state of its own.
ITextRendering& GetTextRenderingInterface();

// The player loop's per-frame hook: destroys text meshes unused for more than five rendered frames.
void TextRenderingCleanupHook();
// Destroys every cached text mesh.
void ClearTextMeshGeneratorCache();
