/*
 * Registers the flare asset class at startup, gives a reset asset its single default element and
 * works out which rectangle of the texture an image index selects. Layouts 0 and 1 mix cells of
 * different sizes, other values give an even grid. The rectangle is returned unflipped; the quad
 * writer turns v over.
 */
#include "Runtime/Camera/Overlays/Flare.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddFlareRegistration(void*)
{
    AddCoreClassRegistration(&Flare::RegisterClassCallbacks);
}

InitCleanupRegistration gFlareRegistration(AddFlareRegistration, nullptr);

FlareElement DefaultElement()
{
    return FlareElement{0, 0.0f, 0.5f, ColorRGBAf(1, 1, 1, 0), true, false, true, true};
}
}

FlareCell GetFlareLayoutCell(int layout, uint32_t index, const Vector2f& halfTexel)
{
    const float hx = halfTexel.x, hy = halfTexel.y;
    // For the small cells of layouts 0 and 1, odd images go in the left column and even ones in
    // the right; c and d are that column's left and right edges in cell widths.
    const float c = (index % 2 == 1) ? 0.0f : 1.0f;
    const float d = (index % 2 == 1) ? 1.0f : 2.0f;
    if (layout == 0)
    {
        if (index == 0)
            return FlareCell{hx, hy, 1.0f - hx, 0.5f - hy};
        const float k = float((index - 1) / 2);
        return FlareCell{hx + 0.5f * c, hy + 0.25f * k + 0.5f, 0.5f * d - hx, 0.25f * (k + 1.0f) + 0.5f - hy};
    }
    if (layout == 1)
    {
        if (index == 0)
            return FlareCell{0.0f, 0.0f, 1.0f - hx, 0.5f - hy};
        if (index == 1)
            return FlareCell{0.0f, 0.5f, 0.5f - hx, 0.75f - hy};
        if (index == 2)
            return FlareCell{0.0f, 0.75f, 0.5f - hx, 1.0f - hy};
        const float k = float((index - 3) / 2);
        return FlareCell{hx + 0.25f * c + 0.5f, hy + 0.125f * k + 0.5f, 0.25f * d + 0.5f - hx, 0.125f * (k + 1.0f) + 0.5f - hy};
    }
    // Layout n above 1 is a grid n - 1 cells wide and high: layout 4, image 5 gives column 2, row
    // 1. Negative layouts use 1, so m is never zero in the divisions below.
    const uint32_t m = static_cast<uint32_t>(layout > 1 ? layout - 1 : 1);
    const float s = 1.0f / float(m);
    const float column = float(index % m), row = float(index / m);
    return FlareCell{hx + column * s, hy + row * s, (column + 1.0f) * s - hx, (row + 1.0f) * s - hy};
}

Flare::Flare(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_TextureLayout(0), m_UseFog(true) {}

void Flare::Reset()
{
    Super::Reset();
    m_Elements.assign(1, DefaultElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

Texture* Flare::GetTexture() const
{
    return m_FlareTexture;
}

void Flare::SetTexture(Texture* texture)
{
    m_FlareTexture = texture;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Flare)
