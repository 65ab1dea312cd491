#include "Runtime/BaseClasses/RectTransform.h"

#include "Runtime/BaseClasses/ComponentScriptingInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/TransformChildListTransfer.h"
#include "Runtime/Serialize/AllowNameConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
// Layout code writes the same values every frame; differences below this are no change.
bool ApproximatelyEqual(float a, float b)
{
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8e-5f);
}

bool ApproximatelyEqual(const Vector2f& a, const Vector2f& b)
{
    return ApproximatelyEqual(a.x, b.x) && ApproximatelyEqual(a.y, b.y);
}

bool IsZero(const Rectf& rect)
{
    return rect.x == 0.0f && rect.y == 0.0f && rect.width == 0.0f && rect.height == 0.0f;
}

RectTransform* AsRectTransform(Transform* transform)
{
    return transform != nullptr && transform->IsDerivedFrom(RectTransform::GetClassIDStatic()) ? static_cast<RectTransform*>(transform)
                                                                                               : nullptr;
}
}

RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode)
    : Transform(label, mode), m_Rect(0, 0, 0, 0), m_AnchorMin(0.5f, 0.5f), m_AnchorMax(0.5f, 0.5f), m_AnchoredPosition(0, 0),
      m_SizeDelta(100, 100), m_Pivot(0.5f, 0.5f), m_SavedRect(0, 0, 0, 0), m_SavedPosition(0, 0, 0)
{
    SetSendsTransformChanged(true);
}

const Rectf& RectTransform::GetRect()
{
    if (IsZero(m_Rect))
        UpdateRect();
    return m_Rect;
}

void RectTransform::SetLayoutValue(Vector2f& field, const Vector2f& value)
{
    if (ApproximatelyEqual(value, field))
        return;
    field = value;
    UpdateRectAndNotify();
}

void RectTransform::SetAnchorMin(const Vector2f& value)         { SetLayoutValue(m_AnchorMin, value); }
void RectTransform::SetAnchorMax(const Vector2f& value)         { SetLayoutValue(m_AnchorMax, value); }
void RectTransform::SetAnchoredPosition(const Vector2f& value)  { SetLayoutValue(m_AnchoredPosition, value); }
void RectTransform::SetSizeDelta(const Vector2f& value)         { SetLayoutValue(m_SizeDelta, value); }
void RectTransform::SetPivot(const Vector2f& value)             { SetLayoutValue(m_Pivot, value); }

Rectf RectTransform::GetRectInParentSpace()
{
    RectTransform* parent = AsRectTransform(GetParent());
    const Rectf p = parent != nullptr ? parent->GetRect() : Rectf(0, 0, 0, 0);
    const Vector2f a0(p.x + m_AnchorMin.x * p.width, p.y + m_AnchorMin.y * p.height);
    const Vector2f a1(p.x + m_AnchorMax.x * p.width, p.y + m_AnchorMax.y * p.height);
    return Rectf(a0.x + m_AnchoredPosition.x - m_Pivot.x * m_SizeDelta.x, a0.y + m_AnchoredPosition.y - m_Pivot.y * m_SizeDelta.y,
                 a1.x - a0.x + m_SizeDelta.x, a1.y - a0.y + m_SizeDelta.y);
}

Vector2f RectTransform::PivotInParentSpace(const Rectf& rect) const
{
    return Vector2f(rect.x + m_Pivot.x * rect.width, rect.y + m_Pivot.y * rect.height);
}

int RectTransform::UpdateRect()
{
    const Rectf inParent = GetRectInParentSpace();
    const Vector2f pivot = PivotInParentSpace(inParent);
    int result = 0;
    Vector3f& position = LocalPositionInternal();
    if (position.x != pivot.x || position.y != pivot.y)
    {
        position = Vector3f(pivot.x, pivot.y, position.z);
        AddPendingChange(kPositionChanged);
        SendTransformChanged(kPositionChanged | kRectTransformDriven);
        result |= kPositionMoved;
    }
    const Rectf rect(inParent.x - pivot.x, inParent.y - pivot.y, inParent.width, inParent.height);
    if (rect != m_Rect)
    {
        m_Rect = rect;
        result |= kRectChanged;
    }
    return result;
}

void RectTransform::SendDimensionsChanged()
{
    if (Tolva::GameObject* gameObject = GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(kOnRectTransformDimensionsChange, data);
    }
}

void RectTransform::UpdateRectAndNotify()
{
    if ((UpdateRect() & kRectChanged) == 0)
        return;
    UpdateChildRects(*this);
    SendDimensionsChanged();
}

void RectTransform::UpdateChildRects(Transform& transform)
{
    const int count = transform.GetChildrenCount();
    for (int i = 0; i < count && i < transform.GetChildrenCount(); ++i)
    {
        RectTransform* child = AsRectTransform(transform.GetChildrenInternal()[static_cast<size_t>(i)]);
        if (child == nullptr || (child->UpdateRect() & kRectChanged) == 0)
            continue;
        UpdateChildRects(*child);
        child->SendDimensionsChanged();
    }
}

void RectTransform::SaveForReparent()
{
    if (IsZero(m_Rect))
        UpdateRect();
    m_SavedRect = m_Rect;
    m_SavedPosition = GetPosition();
}

void RectTransform::RestoreAfterReparent()
{
    UpdateRect();
    m_SizeDelta.x += m_SavedRect.width - m_Rect.width;
    m_SizeDelta.y += m_SavedRect.height - m_Rect.height;
    UpdateRect();
    // The correction is measured in the space of the anchored position: the new parent's, or
    // the world's for a root.
    Vector3f d = m_SavedPosition - GetPosition();
    if (Transform* parent = GetParent())
        d = parent->GetWorldToLocalMatrix().MultiplyVector3(d);
    m_AnchoredPosition.x += d.x;
    m_AnchoredPosition.y += d.y;
    if ((UpdateRect() & kRectChanged) != 0)
    {
        UpdateChildRects(*this);
        SendDimensionsChanged();
    }
}

void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((UpdateRect() & kRectChanged) != 0)
    {
        UpdateChildRects(*this);
        SendDimensionsChanged();
    }
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Super::Reset();
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_AnchoredPosition = Vector2f(0, 0);
    m_SizeDelta = Vector2f(100, 100);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

namespace
{
RectTransformSpriteFitQuery gSpriteFitQuery = nullptr;
}

void RectTransform::SetSpriteFitQuery(RectTransformSpriteFitQuery query)
{
    gSpriteFitQuery = query;
}

void RectTransform::SmartReset()
{
    Super::SmartReset();
    RectTransformSpriteFit fit;
    if (gSpriteFitQuery == nullptr || GetGameObjectPtr() == nullptr || !gSpriteFitQuery(GetGameObject(), fit))
        return;
    if (!fit.hasSprite)
    {
        SetSizeDelta(Vector2f(1, 1));
        return;
    }
    SetSizeDelta(fit.size);
    if (fit.size.x == 0.0f || fit.size.y == 0.0f)
        return;
    SetPivot(Vector2f(-(fit.center.x - fit.extent.x) / fit.size.x, -(fit.center.y - fit.extent.y) / fit.size.y));
}

void RectTransform::SupportedMessagesDidChange(int)
{
    SetSendsTransformChanged(true);
}

void RectTransform::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (operation == Tolva::kWillDestroySingleComponentDeactivate)
    {
        MessageData data;
        BroadcastMessageAny(kOnRectTransformRemoved, data);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (ComponentScriptingInterface* scripting = GetComponentScriptingInterface())
        scripting->SendReapplyDrivenProperties(*this);
}

void RectTransform::OnTransformChanged(void* receiver, int, MessageData& data)
{
    RectTransform& self = *static_cast<RectTransform*>(static_cast<Tolva::Component*>(receiver));
    const int mask = data.GetInt();
    if ((mask & kParentingChanged) != 0)
    {
        self.UpdateRectAndNotify();
        return;
    }
    if ((mask & kPositionChanged) == 0 || (mask & (kRectTransformDriven | kSiblingOrderChanged)) != 0)
        return;
    // Moved from outside: the move becomes an anchored position.
    const Vector2f pivot = self.PivotInParentSpace(self.GetRectInParentSpace());
    const Vector3f& position = self.GetLocalPosition();
    self.SetAnchoredPosition(Vector2f(self.m_AnchoredPosition.x + position.x - pivot.x, self.m_AnchoredPosition.y + position.y - pivot.y));
}

void RectTransform::InitializeClass()
{
    RegisterAllowNameConversion("RectTransform", "m_Position", "m_AnchoredPosition");
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(RectTransform)
