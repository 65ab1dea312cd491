#include "Runtime/kinetra/Human.h"

namespace kinetra
{
namespace
{
// Default masses of the 24 human bones in bone order, before normalisation.
const float kDefaultBoneMass[kHumanBoneCount] = {
    12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f, 24.0f, 1.0f, 4.0f, 0.5f,
    0.5f, 2.0f, 2.0f, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 0.0f, 0.0f,
};

float DefaultMassSum()
{
    float sum = 0.0f;
    for (float mass : kDefaultBoneMass)
        sum += mass;
    return sum;
}
}

float GetDefaultHumanBoneMassFraction(int bone)
{
    static const float sum = DefaultMassSum();
    return float(double(kDefaultBoneMass[bone]) / double(sum));
}

Human::Human()
{
    for (int i = 0; i < kHumanBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_HumanBoneMass[i] = GetDefaultHumanBoneMassFraction(i);
        m_ColliderIndex[i] = -1;
    }
}
}
