#pragma once

// The text of the Direct3D 12 device's GPU-skinning vertex programs and the source file that
// holds them assembled. Entry = bones group (0: one bone, 1: two, 2: four) x 4 + mask index (0
// position, 1 position and normal, 2 position, normal and tangent, 3 position and tangent).
// A program reads the vertex's channels, its bone index ("BONEINDEX") or weights and indices
// ("BLENDWEIGHT", "BLENDINDICES") and its number (SV_VertexID), blends the three rows of its
// bones' matrices from the structured buffer t0 (48 bytes a bone) by the weights, and stores the
// skinned position, normal and tangent (w kept) packed into element SV_VertexID of u0.

#include <string>

namespace dxbcasm
{
enum { kSkinningProgramCount = 12 };

// vs_5_0 text of the entry; empty outside 0..11.
std::string SkinningProgramText(int entry);
// The bytes of an output vertex of the entry's mask index: 12, 24, 40, 28.
int SkinningOutputStride(int entry);
// A C++ source defining GetD3D12SkinningProgram over the twelve assembled containers; false with
// the message when one does not assemble.
bool WriteSkinningProgramsSource(std::string& source, std::string& error);
}
