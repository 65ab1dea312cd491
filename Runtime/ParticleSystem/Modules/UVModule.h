#pragma once

// Texture sheet animation: the sheet is cut into tilesX x tilesY tiles read row by row, and each
// particle shows the tile a curve of its normalised age picks, over the whole sheet or within one
// row (a fixed one or a random one per particle). Writes one sheet position in [0, 1) per
// particle into the frame's render arrays; stored particle data is not changed.

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/Modules/ParticleModule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

struct ParticleArrays;

class UVModule : public ParticleModule
{
public:
    enum AnimationType { kWholeSheet = 0, kSingleRow = 1 };

    UVModule();                         // one tile, whole sheet, row 0, one cycle, random row

    void Update(const ParticleArrays& particles, float* frames, size_t from, size_t to) const;
    // animation type into [0, 1], tiles and cycles whole and at least 1, row index into the rows,
    // the curve's scalar into [0, 1]
    void CheckConsistency();

    // The tile counts the sheet is read with: a script may have stored counts below 1, which
    // read as 1.
    int GetTilesX() const               { return std::max(m_TilesX, 1); }
    int GetTilesY() const               { return std::max(m_TilesY, 1); }
    int GetStoredTilesX() const         { return m_TilesX; }
    int GetStoredTilesY() const         { return m_TilesY; }
    void SetTilesX(int tiles)           { m_TilesX = tiles; }
    void SetTilesY(int tiles)           { m_TilesY = tiles; }
    int  GetAnimationType() const       { return m_AnimationType; }
    void SetAnimationType(int type)     { m_AnimationType = type; }
    int  GetRowIndex() const            { return m_RowIndex; }
    void SetRowIndex(int row)           { m_RowIndex = row; }
    float GetCycles() const             { return m_Cycles; }
    void SetCycles(float cycles)        { m_Cycles = cycles; }
    bool GetRandomRow() const           { return m_RandomRow; }
    void SetRandomRow(bool random)      { m_RandomRow = random; }
    MinMaxCurve& GetFrameOverTime()     { return m_FrameOverTime; }

    static const char* GetTypeString()  { return "UVModule"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    MinMaxCurve m_FrameOverTime;
    int32_t m_TilesX;
    int32_t m_TilesY;
    int32_t m_AnimationType;
    int32_t m_RowIndex;
    float   m_Cycles;
    bool    m_RandomRow;
};

template<class TransferFunction>
void UVModule::Transfer(TransferFunction& transfer)
{
    ParticleModule::Transfer(transfer);
    transfer.Transfer(m_FrameOverTime, "frameOverTime");
    transfer.Transfer(m_TilesX, "tilesX");
    transfer.Transfer(m_TilesY, "tilesY");
    transfer.Transfer(m_AnimationType, "animationType");
    transfer.Transfer(m_RowIndex, "rowIndex");
    transfer.Transfer(m_Cycles, "cycles");
    transfer.Transfer(m_RandomRow, "randomRow");
    transfer.Align();
}
