#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

class InputEvent;

// The point (z 0) through the matrix and divided by w; zeros when w is about 0.
Vector2f GUITransformPoint(const Matrix4x4f& matrix, const Vector2f& point);

// One clip of the stack, in absolute GUI coordinates (y downward).
struct GUIClipEntry
{
    Rectf    screenRect;            // the pushed rectangle cut against its parent
    Rectf    physicalRect;          // the rectangle as pushed, in the parent's local coordinates
    Vector2f scrollOffset;          // grows by what was cut off the left or top edge
    Vector2f globalScrollOffset;    // the scroll offsets summed from below the topmost entry
    Vector2f renderOffset;          // the render offsets summed down to this entry (drawing only)
};

// A display's stack of nested clip rectangles and the GUI matrix. It rewrites the current event's
// mouse position and delta into the innermost clip's local coordinates, knows whether the mouse is
// inside that clip, and keeps the rectangle style drawing clips to. Begun afresh for every OnGUI
// call and window pass. Main thread only.
class GUIClip
{
public:
    GUIClip();

    void Begin(InputEvent& event);
    void End(InputEvent& event);        // logs unbalanced pushes; restores the absolute mouse
    void Push(InputEvent& event, const Rectf& rect, float scrollX, float scrollY, const Vector2f& renderOffset, bool resetOffset);
    void Pop(InputEvent& event);
    void Reapply(InputEvent& event);
    void Clear()                                        { m_Entries.clear(); }

    // Refuses (with a logged error) a matrix that has no inverse.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const                 { return m_Matrix; }

    Vector2f Unclip(const Vector2f& point) const;
    Rectf    Unclip(const Rectf& rect) const;
    Vector2f Clip(const Vector2f& point) const;
    Rectf    Clip(const Rectf& rect) const;

    Rectf GetTopRect() const;           // the current clip as pushed; zeros with an empty stack
    Rectf GetTopmostRect() const;       // the current clip's screen rectangle; zeros with an empty stack
    const Rectf& GetVisibleRect() const                 { return m_VisibleRect; }
    bool  IsMouseInside() const                         { return m_MouseInside != 0; }
    const Vector2f& GetAbsoluteMousePosition() const    { return m_AbsoluteMousePosition; }
    int   GetEntryCount() const                         { return static_cast<int>(m_Entries.size()); }
    const GUIClipEntry& GetEntry(int index) const       { return m_Entries[static_cast<size_t>(index)]; }

    // The rectangle drawing is clipped to, in local coordinates, and the matrix that maps a local
    // point onto the inner 14 x 14 texels of the 16 x 16 clip texture.
    void SetGUIClipRect(const Rectf& rect);
    const Rectf& GetGUIClipRect() const                 { return m_GUIClipRect; }
    const Matrix4x4f& GetGUIClipTextureMatrix() const   { return m_GUIClipTextureMatrix; }

private:
    void Apply(InputEvent& event, const GUIClipEntry& entry);
    // The full-target viewport, the identity view and the projection that puts the entry's local
    // coordinates where the GUI matrix and the entry's place on the target say.
    void LoadProjection(const GUIClipEntry& entry) const;
    Vector2f InverseTransform(const Vector2f& point) const;

    std::vector<GUIClipEntry> m_Entries;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f   m_AbsoluteMousePosition;
    Vector2f   m_PreviousAbsoluteMousePosition;
    Rectf      m_VisibleRect;
    int        m_MouseInside;           // 0 or all bits set
    Rectf      m_GUIClipRect;
    Matrix4x4f m_GUIClipTextureMatrix;
};
