/*
 * Maps between absolute screen positions and the local coordinates of nested clip rectangles, for
 * mouse input and for drawing. Begin saves the event's absolute mouse position and lays down a
 * whole-screen entry; Push, Pop and SetMatrix then change the stack or the matrix and go through
 * Apply. Apply works out the local mouse from the saved absolute one, never from the previous
 * local value, so nesting adds no drift. On repaint events it also sets the device's projection
 * and the clip texture matrix. End takes off the last entry and gives the event its absolute mouse
 * back.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include "PlatformDependent/Win/Input/InputEvent.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Vector4.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const Matrix4x4f& kIdentityMatrix = Matrix4x4f::identity;

Vector2f Origin(const Rectf& rect) { return Vector2f(rect.x, rect.y); }

// The whole-screen clip at the bottom of every stack: a child pushed at (x, y) lands at (x, y).
GUIClipEntry TopmostEntry()
{
    GUIClipEntry entry;
    // Starting at -10000 keeps children that begin left of or above the screen from being cut
    // here. The scroll offset cancels that origin: a child at x 5 lands at 5 - 10000 + 10000 = 5.
    // The global offset stays zero, so the 10000 never enters the children's sums.
    entry.screenRect = Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f);
    entry.physicalRect = entry.screenRect;
    entry.scrollOffset = Vector2f(10000.0f, 10000.0f);
    entry.globalScrollOffset = Vector2f(0.0f, 0.0f);
    entry.renderOffset = Vector2f(0.0f, 0.0f);
    return entry;
}
} // namespace

Vector2f GUITransformPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector4f p = matrix.MultiplyVector4(Vector4f(point.x, point.y, 0.0f, 1.0f));
    if (std::fabs(p.w) <= 0.0000001f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(p.x / p.w, p.y / p.w);
}

GUIClip::GUIClip()
    : m_Matrix(kIdentityMatrix), m_InverseMatrix(kIdentityMatrix), m_AbsoluteMousePosition(0.0f, 0.0f),
      m_PreviousAbsoluteMousePosition(0.0f, 0.0f), m_VisibleRect(0.0f, 0.0f, 0.0f, 0.0f), m_MouseInside(0),
      m_GUIClipRect(0.0f, 0.0f, 0.0f, 0.0f), m_GUIClipTextureMatrix(kIdentityMatrix)
{
}

void GUIClip::Begin(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    // The event carries only a position and a movement, so the earlier position is derived here,
    // before Apply overwrites both.
    m_PreviousAbsoluteMousePosition = event.mousePosition - event.delta;
    m_Matrix = kIdentityMatrix;
    m_InverseMatrix = kIdentityMatrix;
    m_Entries.clear();
    m_Entries.push_back(TopmostEntry());
    Apply(event, m_Entries.back());
}

void GUIClip::End(InputEvent& event)
{
    // A balanced stack holds just the whole-screen entry here. Used and ignored events skip the
    // check, so an imbalance in them is not logged.
    if (m_Entries.size() != 1 && event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
    {
        if (m_Entries.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (!m_Entries.empty())
        m_Entries.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_PreviousAbsoluteMousePosition;
}

void GUIClip::Push(InputEvent& event, const Rectf& rect, float scrollX, float scrollY, const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Entries.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry parent = m_Entries.back();
    // The rectangle comes in the parent's local coordinates. With a parent at screen x 100
    // scrolled by -20, a child at x 10 gets left = 10 + 100 - 20 = 90. The right and bottom edges
    // must be taken before left and top are cut, or the cut would shift them too.
    float left = rect.x + parent.screenRect.x + parent.scrollOffset.x;
    float top = rect.y + parent.screenRect.y + parent.scrollOffset.y;
    float right = left + rect.width;
    float bottom = top + rect.height;
    if (left < parent.screenRect.x)
    {
        // What is cut off goes into the scroll so that the content stays in place. In the example
        // left moves from 90 to 100 and scrollX drops by 10, so local 0 still falls on 90.
        scrollX += left - parent.screenRect.x;
        left = parent.screenRect.x;
    }
    if (top < parent.screenRect.y)
    {
        scrollY += top - parent.screenRect.y;
        top = parent.screenRect.y;
    }
    right = std::min(right, parent.screenRect.GetXMax());
    bottom = std::min(bottom, parent.screenRect.GetYMax());

    GUIClipEntry entry;
    // A child wholly outside its parent has right below left after the cut; taking the larger of
    // the two gives a width of 0 instead of a negative one.
    const float width = std::max(right, left) - left;
    const float height = std::max(bottom, top) - top;
    entry.physicalRect = rect;
    if (!resetOffset)
    {
        entry.screenRect = Rectf(left, top, width, height);
        entry.scrollOffset = Vector2f(scrollX, scrollY);
        entry.globalScrollOffset = parent.globalScrollOffset + entry.scrollOffset;
        entry.renderOffset = parent.renderOffset + renderOffset;
    }
    else
    {
        // The GUI matrix's scale and translation are taken out of this clip.
        const float hx = 1.0f / (m_Matrix.Get(0, 0) + 0.000001f);
        const float hy = 1.0f / (m_Matrix.Get(1, 1) + 0.000001f);
        // Shrinks the clip about its own centre: with a scale of 2, left 0 and width 100 become
        // left 25 and width 50.
        entry.screenRect = Rectf(left + (1.0f - hx) * width * 0.5f, top + (1.0f - hy) * height * 0.5f, width * hx, height * hy);
        entry.scrollOffset = Vector2f(m_Matrix.Get(0, 3) * hx, m_Matrix.Get(1, 3) * hy);
        entry.globalScrollOffset = parent.globalScrollOffset + entry.scrollOffset;
        // Replaces the parent's sum rather than adding to it. LoadProjection subtracts this value
        // from the entry's place, which leaves only the negated renderOffset argument, so the clip
        // draws from the target's origin.
        entry.renderOffset = Vector2f(entry.screenRect.x + entry.scrollOffset.x + renderOffset.x,
                                      entry.screenRect.y + entry.scrollOffset.y + renderOffset.y);
    }
    m_Entries.push_back(entry);
    Apply(event, m_Entries.back());
}

void GUIClip::Pop(InputEvent& event)
{
    // The whole-screen entry is not popped here, so Apply below has an entry to work from.
    if (m_Entries.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Entries.pop_back();
    Apply(event, m_Entries.back());
}

void GUIClip::Reapply(InputEvent& event)
{
    if (!m_Entries.empty())
        Apply(event, m_Entries.back());
}

void GUIClip::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    // The inverse is tested before either member changes, so a refused matrix leaves the old pair
    // in step.
    if (!InvertMatrix4x4_Full(matrix.GetPtr(), inverse.GetPtr()))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    // The local mouse depends on the inverse matrix, so it has to be worked out again.
    Reapply(event);
}

Vector2f GUIClip::InverseTransform(const Vector2f& point) const
{
    return GUITransformPoint(m_InverseMatrix, point);
}

// The size of what the device draws into: the active render texture, else the screen.
static Vector2f GUITargetSize()
{
    if (const RenderTexture* target = RenderTexture::GetActive())
        return Vector2f(float(target->GetWidth()), float(target->GetHeight()));
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? Vector2f(float(screen->GetWidth()), float(screen->GetHeight())) : Vector2f(0.0f, 0.0f);
}

void GUIClip::LoadProjection(const GUIClipEntry& entry) const
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    const Vector2f size = GUITargetSize();
    const float width = std::max(size.x, 0.0f), height = std::max(size.y, 0.0f);
    SetViewportFromRect(*device, Rectf(0.0f, 0.0f, width, height));
    device->SetViewMatrix(Matrix4x4f::identity);
    // Target pixels with y downward, then the GUI matrix, then the clip's place on the target.
    Matrix4x4f projection;
    // Passing height as the bottom and 0 as the top makes y grow downward; the depth range of -1
    // to 100 takes in GUI geometry at z 0.
    projection.SetOrtho(0.0f, width, height, 0.0f, -1.0f, 100.0f);
    ApplyHalfPixelOffset(*device, true, projection, IsActiveTargetBackBuffer(*device));
    projection *= m_Matrix;
    Matrix4x4f placement;
    placement.SetTranslate(Vector3f(entry.scrollOffset.x + entry.screenRect.x - entry.renderOffset.x,
                                    entry.scrollOffset.y + entry.screenRect.y - entry.renderOffset.y, 0.0f));
    // The factor multiplied in last acts on a point first: placement, then the GUI matrix, then
    // the pixel projection.
    projection *= placement;
    device->SetProjectionMatrix(projection);
}

void GUIClip::Apply(InputEvent& event, const GUIClipEntry& entry)
{
    const Vector2f mouse = InverseTransform(m_AbsoluteMousePosition);
    // With the mouse at 150, a clip at 100 and a scroll of -10, the local position is 150 + 10 -
    // 100 = 60.
    event.mousePosition = mouse - entry.scrollOffset - Origin(entry.screenRect);
    m_MouseInside = entry.screenRect.Contains(mouse.x, mouse.y) ? ~0 : 0;
    // A wheel event keeps the delta it came with, which is not a mouse movement to be transformed.
    if (event.type != InputEvent::kScrollWheel)
    {
        // Both positions lose the same offsets, so only the matrix alters the delta: a scale of 2
        // turns a movement of 10 into 5.
        const Vector2f previous = InverseTransform(m_PreviousAbsoluteMousePosition) - entry.scrollOffset - Origin(entry.screenRect);
        event.delta = event.mousePosition - previous;
    }
    // Local coordinates start at the uncut corner, so a scroll of -10 makes the visible part begin
    // at x 10.
    m_VisibleRect = Rectf(-entry.scrollOffset.x, -entry.scrollOffset.y, entry.screenRect.width, entry.screenRect.height);
    // Other events change only the mouse and the visible rectangle; the device and the drawing
    // clip keep their last state.
    if (event.type == InputEvent::kRepaint)
    {
        LoadProjection(entry);
        SetGUIClipRect(m_VisibleRect);
    }
}

void GUIClip::SetGUIClipRect(const Rectf& rect)
{
    m_GUIClipRect = rect;
    const float infinity = std::numeric_limits<float>::infinity();
    const float sx = rect.width > 0.0f ? 0.875f / rect.width : infinity;
    const float sy = rect.height > 0.0f ? 0.875f / rect.height : infinity;
    Matrix4x4f& m = m_GUIClipTextureMatrix;
    m = kIdentityMatrix;
    m.Get(0, 0) = sx;
    // For x 10 and width 100, sx is 0.00875, so x 10 maps to 0.0625 and x 110 to 0.9375, one texel
    // in from either edge of 16.
    m.Get(0, 3) = 0.0625f - rect.x * sx;
    m.Get(1, 1) = sy;
    m.Get(1, 3) = 0.0625f - rect.y * sy;
    // The index is kept across calls and instances. While it is negative the lookup is repeated
    // and nothing is passed to the device.
    static int clipMatrixIndex = -1;
    if (clipMatrixIndex < 0)
        IsBuiltinMatrixParam("_GUIClipTextureMatrix", &clipMatrixIndex);
    if (GfxDevice* device = GetGfxDevicePointer(); device != nullptr && clipMatrixIndex >= 0)
        device->GetBuiltinParamValues().SetMatrixParam(clipMatrixIndex, m);
}

Vector2f GUIClip::Unclip(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& entry = m_Entries.back();
    return GUITransformPoint(m_Matrix, point) + entry.scrollOffset + Origin(entry.screenRect);
}

Vector2f GUIClip::Clip(const Vector2f& point) const
{
    if (m_Entries.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& entry = m_Entries.back();
    // The same steps Apply uses for the mouse, so clipping the absolute mouse position gives the
    // event's local one.
    return InverseTransform(point) - entry.scrollOffset - Origin(entry.screenRect);
}

Rectf GUIClip::Unclip(const Rectf& rect) const
{
    if (m_Entries.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const GUIClipEntry& entry = m_Entries.back();
    // Only moves the rectangle; unlike the point overload, it leaves the GUI matrix out.
    return Rectf(rect.x + entry.scrollOffset.x + entry.screenRect.x, rect.y + entry.scrollOffset.y + entry.screenRect.y,
                 rect.width, rect.height);
}

Rectf GUIClip::Clip(const Rectf& rect) const
{
    if (m_Entries.empty())
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const GUIClipEntry& entry = m_Entries.back();
    return Rectf(rect.x - entry.globalScrollOffset.x - entry.screenRect.x, rect.y - entry.globalScrollOffset.y - entry.screenRect.y,
                 rect.width, rect.height);
}

Rectf GUIClip::GetTopRect() const
{
    return m_Entries.empty() ? Rectf(0.0f, 0.0f, 0.0f, 0.0f) : m_Entries.back().physicalRect;
}

Rectf GUIClip::GetTopmostRect() const
{
    // This is the innermost entry, not the whole-screen one at the bottom of the stack.
    return m_Entries.empty() ? Rectf(0.0f, 0.0f, 0.0f, 0.0f) : m_Entries.back().screenRect;
}
