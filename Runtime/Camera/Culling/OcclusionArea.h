#pragma once

// A box of the scene marked for baked occlusion culling (a view volume). At run time it only
// carries its box, which the player stores and scripts read and write.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"

class OcclusionArea : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(OcclusionArea, Tolva::Component, 192, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    OcclusionArea(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;                              // a view volume of size (1, 1, 1) at the origin

    const Vector3f& GetSize() const                     { return m_Size; }
    void SetSize(const Vector3f& size)                  { m_Size = size; }
    const Vector3f& GetCenter() const                   { return m_Center; }
    void SetCenter(const Vector3f& center)              { m_Center = center; }
    bool IsViewVolume() const                           { return m_IsViewVolume; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);          // version 2

protected:
    ~OcclusionArea() override {}

private:
    Vector3f m_Size;
    Vector3f m_Center;
    bool m_IsViewVolume;
};
