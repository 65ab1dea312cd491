#pragma once

// Light probes for tests: four probes at the corners of a tetrahedron (corner 3 at origin, corners
// 0, 1, 2 size units along x, y, z from it, so the weights of corners 0, 1, 2 are the offsets from
// corner 3 over size), probe i with every red coefficient i + 1 and the others 0, made the probes of
// the lightmap settings, which become the manager context's. Tests only.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"

namespace LightProbeTests
{
inline LightProbes* MakeTetrahedronProbes(LightmapSettings& settings, const Vector3f& origin, float size)
{
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(LightProbes::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    LightProbeData data;
    for (const Vector3f& p : {Vector3f(size, 0, 0), Vector3f(0, size, 0), Vector3f(0, 0, size), Vector3f(0, 0, 0)})
        data.m_Positions.push_back(origin + p);
    data.m_Tetrahedralization.m_HullRays.resize_initialized(4, Vector3f(0, 0, 0));
    Tetrahedron cell;
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = k;
        cell.neighbors[k] = -1;
    }
    for (int r = 0; r < 3; ++r)
        cell.matrix.m[r][r] = 1.0f / size;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    probes->SetData(data);
    SphericalHarmonicsL2 coefficients[4];
    for (int i = 0; i < 4; ++i)
    {
        coefficients[i].SetZero();
        for (int k = 0; k < SphericalHarmonicsL2::kCoefficients; ++k)
            coefficients[i].GetCoefficient(0, k) = float(i + 1);
    }
    probes->SetBakedProbes(coefficients, 4);
    settings.SetLightProbesInstanceID(probes->GetInstanceID());
    SetManagerPtrInContext(ManagerContext::kLightmapSettings, &settings);
    return probes;
}
}
