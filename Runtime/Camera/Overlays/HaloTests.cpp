/*
 * Checks that a halo component keeps its record in the process's shared halo manager up to date,
 * and how a light's halo colour is worked out. The fixture builds a game object with a transform
 * and a halo, wakes the halo, and finds its record through the handle the component holds. Moving,
 * changing, disabling and enabling the component must then show in that record. The colour test
 * needs no objects and calls the function directly.
 */
#include "Runtime/Camera/Overlays/Halo.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Overlays/HaloManager.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

namespace
{
class HaloComponentTest : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        // the renderer tests' classes first: they are started once per process
        RendererTests::StartRendererClasses();
        Halo::RegisterClassA();
        Object::InitializeAllClasses();
        Halo::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override
    {
        // This runs after a failed assertion too. Components go from the last to the first, so the
        // transform, added first, outlives the halo. A behaviour is deactivated while it is still
        // attached, so that it can leave its manager before it is destroyed; the manager outlives
        // the test.
        if (m_Object != nullptr)
        {
            while (m_Object->GetComponentCount() > 0)
            {
                Tolva::Component* component = m_Object->GetComponentPtrAtIndex(m_Object->GetComponentCount() - 1);
                if (component->IsDerivedFrom(Tolva::Behaviour::GetClassIDStatic()))
                    static_cast<Tolva::Behaviour*>(component)->Deactivate(Tolva::kWillDestroySingleComponentDeactivate);
                Tolva::GameObject::RemoveComponentFromGameObjectInternal(*component);
                DestroySingleObject(component);
            }
            DestroySingleObject(m_Object);
        }
        LogCapture::TearDown();
    }
    template<class T>
    static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    }
    // An active game object on the layer at the position with a reset halo, awoken as a loaded one.
    Halo& MakeHalo(const Vector3f& position, int layer)
    {
        m_Object = Produce<Tolva::GameObject>();
        m_Object->Reset();
        m_Object->SetLayer(layer);
        m_Object->SetActiveBitInternal(true);
        Transform* transform = Produce<Transform>();
        transform->Reset();
        transform->SetLocalTRS(position, Quaternionf::identity(), Vector3f(1, 1, 1));
        Tolva::GameObject::AddComponentInternal(*m_Object, *transform);
        Halo* halo = Produce<Halo>();
        halo->Reset();
        Tolva::GameObject::AddComponentInternal(*m_Object, *halo);
        m_Object->SetSupportedMessagesDirty();
        halo->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *halo;
    }
    // Null when no live record has the handle; a halo outside the manager has handle 0, which no
    // record uses. The pointer leads into the manager's vector, so fetch it again after any change
    // to the records.
    static const HaloManager::Record* RecordOf(const Halo& halo)
    {
        for (const HaloManager::Record& record : GetHaloManager().GetRecords())
            if (record.handle == halo.GetHandle())
                return &record;
        return nullptr;
    }

    Tolva::GameObject* m_Object = nullptr;
};

TEST_F(HaloComponentTest, AnActiveHaloKeepsItsRecordInStep)
{
    Halo& halo = MakeHalo(Vector3f(1, 2, 3), 4);
    ASSERT_NE(0, halo.GetHandle());
    const HaloManager::Record* record = RecordOf(halo);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(Vector3f(1, 2, 3), record->position);
    EXPECT_EQ(ColorRGBA32(128, 128, 128, 255), record->color);
    EXPECT_EQ(5.0f, record->size);
    EXPECT_EQ(1u << 4, record->layerBit);

    // Nothing tells the halo about the move: the record has to follow the transform by itself.
    m_Object->QueryComponentTransform()->SetPosition(Vector3f(7, 8, 9));
    halo.SetSize(2);
    halo.SetColor(ColorRGBA32(1, 2, 3, 4));
    record = RecordOf(halo);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(Vector3f(7, 8, 9), record->position);
    EXPECT_EQ(2.0f, record->size);
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), record->color);

    // The count is compared with the one before, not with a fixed number, since the shared manager
    // may hold records from elsewhere.
    const size_t records = GetHaloManager().GetRecords().size();
    const int handle = halo.GetHandle();
    halo.SetEnabled(false);
    EXPECT_EQ(0, halo.GetHandle());
    EXPECT_EQ(records - 1, GetHaloManager().GetRecords().size());
    for (const HaloManager::Record& r : GetHaloManager().GetRecords())
        EXPECT_NE(handle, r.handle);
    // Enabling makes a new record, possibly with the old number, and the position must come from
    // the transform again.
    halo.SetEnabled(true);
    EXPECT_NE(0, halo.GetHandle());
    EXPECT_EQ(Vector3f(7, 8, 9), RecordOf(halo)->position);
}

TEST(LightHaloColor, IsTheLightsColourTimesIntensityTimesTheStrengthInGammaSpaceInBytes)
{
    struct Case
    {
        ColorRGBAf color;
        float intensity, strength;
        ColorRGBA32 expected;
    };
    // gamma of 0.25 is 0.53714, of 0.1 is 0.34919
    const Case cases[] = {
        {ColorRGBAf(1, 0.5f, 0.25f, 1), 2, 0.25f, ColorRGBA32(255, 137, 68, 255)},
        {ColorRGBAf(0.2f, 0.4f, 0.6f, 1), 1.5f, 0.1f, ColorRGBA32(27, 53, 80, 134)},
        {ColorRGBAf(1, 1, 1, 1), 1, 0, ColorRGBA32(0, 0, 0, 0)},
        {ColorRGBAf(1, 1, 1, 1), 1, 1, ColorRGBA32(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CalculateLightHaloColor(c.color, c.intensity, c.strength)) << c.intensity << " " << c.strength;
}
}
