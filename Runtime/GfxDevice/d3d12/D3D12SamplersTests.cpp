/*
 * Checks how a key maps to a native description, then how states share, switch and give back
 * descriptors. The sharing tests watch two things: handle addresses, which are equal when states
 * use the same entry, and GetD3D12SamplerCount, which shows entries appear and vanish. The fixture
 * makes a new cache for each of its tests, so the count starts at 1 for the default; the last test
 * runs without a cache.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <cfloat>

namespace
{
// The float and the four bytes fill all 8 bytes of the key, so no padding is left unset for the
// byte comparison.
D3D12SamplerKey Key(uint8_t filter, uint8_t wrap, uint8_t anisotropy, uint8_t flags, float bias = 0.0f)
{
    D3D12SamplerKey key;
    key.mipBias = bias;
    key.filter = filter;
    key.wrap = wrap;
    key.anisotropy = anisotropy;
    key.flags = flags;
    return key;
}

struct FilterCase
{
    D3D12SamplerKey key;
    // In D3D12_FILTER 0x01 is linear mip, 0x04 linear mag, 0x10 linear min, 0x40 anisotropic and
    // 0x80 comparison, so 0x94 is comparison with linear min and mag and point mip.
    int             filter;    // native filter values, from the runtime's enumeration
    // 1 is wrap and 3 is clamp in D3D12_TEXTURE_ADDRESS_MODE.
    int             address;
};

class D3D12SamplerDescription : public ::testing::TestWithParam<FilterCase> {};

TEST_P(D3D12SamplerDescription, FilterAndAddressFollowTheKey)
{
    const FilterCase& c = GetParam();
    const D3D12_SAMPLER_DESC desc = D3D12SamplerDescFromKey(c.key);
    EXPECT_EQ(c.filter, static_cast<int>(desc.Filter));
    EXPECT_EQ(c.address, static_cast<int>(desc.AddressU));
    EXPECT_EQ(c.address, static_cast<int>(desc.AddressV));
    EXPECT_EQ(c.address, static_cast<int>(desc.AddressW));
    EXPECT_EQ(c.key.anisotropy, desc.MaxAnisotropy);
    EXPECT_EQ(c.key.mipBias, desc.MipLODBias);
    // 2 is D3D12_COMPARISON_FUNC_LESS, set for plain filters too.
    EXPECT_EQ(2, static_cast<int>(desc.ComparisonFunc));
    EXPECT_EQ(-FLT_MAX, desc.MinLOD);
    EXPECT_EQ(FLT_MAX, desc.MaxLOD);
}

INSTANTIATE_TEST_SUITE_P(Keys, D3D12SamplerDescription, ::testing::Values(
    FilterCase{ Key(0, 0, 0, 0), 0x00, 1 },              // point, repeat: wrap
    FilterCase{ Key(1, 1, 1, 0, -0.5f), 0x14, 3 },       // bilinear, anisotropy 1: linear min/mag, point mip; clamp
    FilterCase{ Key(2, 0, 1, 1), 0x15, 1 },              // trilinear
    FilterCase{ Key(0, 0, 2, 0), 0x55, 1 },              // anisotropy 2: anisotropic whatever the filter
    FilterCase{ Key(2, 1, 8, 1), 0x55, 3 },
    FilterCase{ Key(0, 1, 0, 2), 0x80, 3 },              // comparison point
    FilterCase{ Key(1, 1, 0, 2), 0x94, 3 },              // comparison, bilinear and trilinear alike
    FilterCase{ Key(2, 1, 4, 2), 0x94, 3 }));            // comparison wins over anisotropy

class D3D12SamplersTest : public D3D12DeviceTest
{
protected:
    void SetUp() override
    {
        // The cache needs the device, so it is made after it and cleaned up before it.
        D3D12DeviceTest::SetUp();
        ASSERT_TRUE(InitializeD3D12Samplers(m_Device));
    }
    void TearDown() override
    {
        CleanupD3D12Samplers();
        D3D12DeviceTest::TearDown();
    }
};

TEST_F(D3D12SamplersTest, EqualStatesShareOneDescriptorUntilTheLastLetsGo)
{
    // The default (zero key) is held from the start.
    EXPECT_EQ(1u, GetD3D12SamplerCount());
    EXPECT_NE(0u, GetDefaultD3D12Sampler().ptr);
    D3D12SamplerState a, b;
    a.Set(1, 1, 1, 0.25f, true);
    b.Set(1, 1, 1, 0.25f, true);
    const D3D12_CPU_DESCRIPTOR_HANDLE handle = a.GetDescriptor();
    EXPECT_EQ(handle.ptr, b.GetDescriptor().ptr);
    EXPECT_EQ(2u, GetD3D12SamplerCount());
    // The shared entry drops from two references to one and stays; b's release removes it.
    a.Release();
    EXPECT_EQ(2u, GetD3D12SamplerCount());
    b.Release();
    EXPECT_EQ(1u, GetD3D12SamplerCount());
}

TEST_F(D3D12SamplersTest, SettingTheSameValuesKeepsTheStateClean)
{
    D3D12SamplerState state;
    EXPECT_TRUE(state.IsDirty());
    state.Set(2, 0, 4, 0.0f, true);
    const SIZE_T held = state.GetDescriptor().ptr;
    EXPECT_FALSE(state.IsDirty());
    state.Set(2, 0, 4, -0.0f, true);   // the bias compares as a number
    EXPECT_FALSE(state.IsDirty());
    EXPECT_EQ(held, state.GetDescriptor().ptr);
    state.Set(2, 0, 4, 0.0f, false);   // the mip flag is part of the key
    EXPECT_TRUE(state.IsDirty());
    // The wanted key has lost its mip flag, but the release goes by the held key, which still has
    // it.
    state.Release();
}

TEST_F(D3D12SamplersTest, ComparisonIsPartOfTheKeyAndKeptAcrossOtherSettings)
{
    // Another holder keeps the plain key's descriptor, so the comparing key cannot reuse its slot.
    D3D12SamplerState state, other;
    state.Set(1, 1, 0, 0.0f, false);
    other.Set(1, 1, 0, 0.0f, false);
    const SIZE_T plain = state.GetDescriptor().ptr;
    EXPECT_EQ(plain, other.GetDescriptor().ptr);
    state.SetComparison(false);   // already off
    EXPECT_FALSE(state.IsDirty());
    state.SetComparison(true);
    EXPECT_TRUE(state.IsDirty());
    const SIZE_T comparing = state.GetDescriptor().ptr;
    EXPECT_NE(plain, comparing);
    EXPECT_EQ(uint8_t(D3D12SamplerKey::kComparison), state.GetKey().flags);
    state.SetComparison(true);
    EXPECT_FALSE(state.IsDirty());
    // Flags go from 2 to 3. No descriptor is asked for after this, so the release below gives back
    // the one taken with flags 2.
    state.Set(1, 1, 0, 0.0f, true);   // the mip flag changes; comparison stays
    EXPECT_EQ(D3D12SamplerKey::kHasMipmaps | D3D12SamplerKey::kComparison, state.GetKey().flags);
    state.Release();
    other.Release();
}

TEST_F(D3D12SamplersTest, SwitchingBetweenKeysThatOthersHoldMakesNoNewDescriptor)
{
    D3D12SamplerState holderA, holderB, switching;
    holderA.Set(1, 0, 1, 0.0f, false);
    holderB.Set(0, 1, 1, 0.0f, false);
    const SIZE_T a = holderA.GetDescriptor().ptr;
    const SIZE_T b = holderB.GetDescriptor().ptr;
    EXPECT_NE(a, b);
    // Three entries: the default and the two holders' keys.
    const size_t count = GetD3D12SamplerCount();
    for (int i = 0; i < 4; ++i)
    {
        switching.Set(1, 0, 1, 0.0f, false);
        // The holder's reference keeps the entry alive while the switching state lets go and comes
        // back, so the entry's count moves between 1 and 2 and its handle stays the same.
        EXPECT_EQ(a, switching.GetDescriptor().ptr);
        switching.Set(0, 1, 1, 0.0f, false);
        EXPECT_EQ(b, switching.GetDescriptor().ptr);
        EXPECT_EQ(count, GetD3D12SamplerCount());
    }
    switching.Release();
    holderA.Release();
    holderB.Release();
}

TEST_F(D3D12SamplersTest, TheBuiltinStatesArePointAndBilinearInClampAndRepeat)
{
    const uint8_t filters[4] = { 0, 1, 0, 1 };
    const uint8_t wraps[4] = { 1, 1, 0, 0 };
    for (int i = 0; i < 4; ++i)
    {
        D3D12SamplerState* state = GetBuiltinSamplerState(i);
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(filters[i], state->GetKey().filter);
        EXPECT_EQ(wraps[i], state->GetKey().wrap);
        // Initialization only sets the keys; each built-in state takes its descriptor on this
        // first request.
        EXPECT_NE(0u, state->GetDescriptor().ptr);
    }
    // Point repeat is the default's key: the same descriptor.
    EXPECT_EQ(GetDefaultD3D12Sampler().ptr, GetBuiltinSamplerState(2)->GetDescriptor().ptr);
    // 4 and -1 lie just outside the valid range of 0 to 3.
    EXPECT_EQ(nullptr, GetBuiltinSamplerState(4));
    EXPECT_EQ(nullptr, GetBuiltinSamplerState(-1));
}

// A plain TEST without the fixture, so no cache is made. The failed acquire leaves the state
// dirty, which lets a later call try again.
TEST(D3D12SamplersWithoutCache, GiveNoDescriptor)
{
    D3D12SamplerState state;
    state.Set(1, 0, 0, 0.0f, false);
    EXPECT_EQ(0u, state.GetDescriptor().ptr);
    EXPECT_TRUE(state.IsDirty());
    EXPECT_EQ(0u, GetDefaultD3D12Sampler().ptr);
}
}
