#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// What SmartReset fits a rect transform to: the sprite of its game object's sprite renderer, its
// size in units and its bounds (centre and extents in units).
struct RectTransformSpriteFit
{
    bool     hasSprite;
    Vector2f size;
    Vector3f center;
    Vector3f extent;
};
// Fills fit from the game object's sprite renderer (exactly that class); false without one.
typedef bool (*RectTransformSpriteFitQuery)(Tolva::GameObject& gameObject, RectTransformSpriteFit& fit);

// The transform of user-interface elements: a rectangle placed in its parent's rectangle by
// two anchors (fractions of the parent's rectangle), the pivot's offset from them, a size added
// to the span between them, and a pivot inside its own rectangle. It drives its own local x and
// y; a move through the Transform setters is turned back into an anchored position. Children
// that are rect transforms follow a changed rectangle, deepest first, each game object hearing
// kOnRectTransformDimensionsChange.
class RectTransform : public Transform
{
    TOLVA_DECLARE_OBJECT_CLASS(RectTransform, Transform, 224, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum UpdateResult { kPositionMoved = 1, kRectChanged = 2 };

    RectTransform(MemLabelId label, ObjectCreationMode mode);

    const Rectf& GetRect();                         // computed first when never computed
    const Vector2f& GetAnchorMin() const            { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const            { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const     { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const            { return m_SizeDelta; }
    const Vector2f& GetPivot() const                { return m_Pivot; }
    // Each setter ignores a value within max(1e-6 of the magnitude, 8e-5) of the stored one per
    // component; otherwise it stores it and lays out again.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    Rectf GetRectInParentSpace();                   // against the parent rect transform's rectangle
    int   UpdateRect();                             // UpdateResult bits
    void  UpdateRectAndNotify();
    static void UpdateChildRects(Transform& transform);

    // Around Transform::SetParent: saved before every change, restored with the world kept.
    void SaveForReparent();
    void RestoreAfterReparent();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    // With a sprite renderer on the game object: the size of its sprite in units (1, 1 without a
    // sprite) and the pivot where the sprite's origin is; nothing otherwise.
    void SmartReset() override;
    // The sprite renderer installs the query that SmartReset asks (null: no sprite renderers).
    static void SetSpriteFitQuery(RectTransformSpriteFitQuery query);
    void SupportedMessagesDidChange(int mask) override;   // always sends kTransformChanged
    void Deactivate(Tolva::DeactivateOperation operation) override;

    // The kTransformChanged handler and the old field name, registered by InitializeClass.
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AnchorMin, "m_AnchorMin");
        transfer.Transfer(m_AnchorMax, "m_AnchorMax");
        transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition");
        transfer.Transfer(m_SizeDelta, "m_SizeDelta");
        transfer.Transfer(m_Pivot, "m_Pivot");
    }

protected:
    ~RectTransform() override {}

private:
    void SetLayoutValue(Vector2f& field, const Vector2f& value);
    Vector2f PivotInParentSpace(const Rectf& rect) const;
    void SendDimensionsChanged();
    void SendReapplyDrivenProperties();

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    Rectf m_SavedRect;                              // across a reparenting
    Vector3f m_SavedPosition;
};
