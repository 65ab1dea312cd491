#pragma once

// A camera's post-processing chain: filters that each read a source render texture and write a
// destination, run after the camera has drawn. The chain renders the camera into a temporary
// texture, hands each filter the previous one's output (ping-pong through temporary textures,
// switching to LDR after a filter that converts to it) and makes the last one write the final
// destination. The blits draw a full-screen quad with a material pass. Main thread only.

#include "Runtime/Math/Vector2.h"

#include <vector>

class Object;
class RenderTexture;
class Texture;
namespace Tolva { class Material; }

typedef void (*ImageFilterCallback)(Object* component, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    Object* component;
    ImageFilterCallback callback;
    bool transformsToLDR;
    bool afterOpaque;
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;
    ~ImageFilters();

    // Inserts after the last filter whose component's index among its game object's components
    // is not greater than the new one's, else at the front; of the after-opaque list when the
    // filter says so.
    void Add(const ImageFilter& filter);
    // Removes every entry of both lists with this component and callback.
    void Remove(Object* component, ImageFilterCallback callback);
    void RemoveAll();
    bool IsEmpty() const                        { return m_AfterOpaque.empty() && m_Regular.empty(); }
    const std::vector<ImageFilter>& GetRegular() const { return m_Regular; }
    const std::vector<ImageFilter>& GetAfterOpaque() const { return m_AfterOpaque; }

    // Before the camera draws: with filters (or forced), the temporary texture of the camera's
    // pixel size the camera renders into, with depth, in the HDR or LDR default format; with
    // after-opaque filters also the second, without depth, that their chain writes (LDR when
    // one of them converts to it).
    void Prepare(bool force, bool hdr, int antiAliasing, int width, int height);
    // The texture the camera renders into (null without filters).
    RenderTexture* GetTargetTexture() const     { return m_Temporary; }
    // After the opaque objects: runs the after-opaque list from the camera's image into the second
    // temporary texture and binds it over the first one's depth for the rest of the camera's
    // drawing. Returns that texture; null when there is no such list (nothing is done).
    RenderTexture* DoRenderAfterOpaque(bool hdr);
    // Runs the regular list from the camera's image (the after-opaque list's output when it ran)
    // into destination (null: the back buffer); without regular filters the image is copied
    // there. Returns the temporary textures to the pool.
    void DoRender(RenderTexture* destination, bool hdr);

private:
    RenderTexture* NewTemporary(bool hdr, bool depth) const;
    // Calls each filter from source, ping-ponging through temporaries, the last one writing
    // destination; whether any filter ran. Every temporary but the chain's own is returned.
    bool RunChain(const std::vector<ImageFilter>& list, RenderTexture* source, RenderTexture* destination, bool hdr);
    bool IsOwnTemporary(const RenderTexture* texture) const;
    void ForgetOwnTemporary(const RenderTexture* texture);

    std::vector<ImageFilter> m_AfterOpaque;
    std::vector<ImageFilter> m_Regular;
    RenderTexture* m_Temporary = nullptr;
    RenderTexture* m_SecondTemporary = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    int m_AntiAliasing = 1;
};

namespace ImageFiltersBlit
{
// Draws source (may be null) into destination (null: the back buffer) with pass of material (-1:
// every pass in turn), as a quad over the whole target. setTarget binds the destination first.
// "_MainTex" is the source with the scale and offset while the quad is drawn. A bad pass logs an
// error and draws nothing.
void Blit(Texture* source, RenderTexture* destination, Tolva::Material* material, int pass, bool setTarget,
          const Vector2f& scale = Vector2f(1.0f, 1.0f), const Vector2f& offset = Vector2f(0.0f, 0.0f));
// Draws source into destination (bound first) with every pass of material, the quad carrying one
// texture coordinate set per tap (at most 4): its coordinates plus the tap's offset in source
// texels. "_BlurOffsets" is (the first offset, 0, 1 when the source is upside down else 0).
void BlitMultiTap(Texture* source, RenderTexture* destination, Tolva::Material* material, int tapCount, const Vector2f* tapOffsets);
// Copies source into destination with the built-in copy material, every pass; nothing without
// a source.
void CopyToTarget(Texture* source, RenderTexture* destination);
// The built-in copy material, made once; null with an error when its shader is missing.
Tolva::Material* GetBlitCopyMaterial();
}
