#pragma once

#include "Runtime/kinetra/BlobTransfer.h"

// The sampled curve data of a clip: curves as one stream of cubic segments ordered by time, as
// frames of a fixed sample rate, and as constants. Clip curves are numbered across the three
// parts: streamed curves first, then dense curves, then constant curves.
namespace kinetra
{
// One animated value of an older clip's binding description.
struct ValueConstant
{
    uint32_t m_ID = 0;                              // CRC-32 of a path or of a property or animator value name
    uint32_t m_TypeID = 0;                          // the core identifier of its binding kind
    uint32_t m_Type = 10;                           // value array type; 10 when unset
    uint32_t m_Index = 0;                           // index in the value array of its type

    static const char* GetTypeString()              { return "ValueConstant"; }
    static constexpr bool kBlobPlain = true;
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t                    m_Count = 0;
    OffsetPtr<ValueConstant>    m_ValueArray;

    static const char* GetTypeString()              { return "ValueArrayConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_Count, "m_Count");
        TransferBlobArray(transfer, m_ValueArray, m_Count, "m_ValueArray");
    }
};

// A curve's value at the clip's start and stop times.
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString()              { return "ValueDelta"; }
    static constexpr bool kBlobPlain = true;
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

// Frames in increasing time, each: time (float bits), key count k, then k keys of five words:
// curve index and the four coefficients c0..c3 of that curve's cubic segment
// ((c0 s + c1) s + c2) s + c3 in the time s after the frame. The last frame lies at +infinity.
struct StreamedClip
{
    uint32_t            m_DataSize = 0;             // words in m_Data
    OffsetPtr<uint32_t> m_Data;
    uint32_t            m_CurveCount = 0;

    static const char* GetTypeString()              { return "StreamedClip"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_DataSize, "dataSize");
        TransferBlobArray(transfer, m_Data, m_DataSize, "data");
        transfer.Transfer(m_CurveCount, "curveCount");
    }
};

// m_FrameCount frames of m_CurveCount values each, frame-major; frame f lies at
// m_BeginTime + f / m_SampleRate.
struct DenseClip
{
    int32_t             m_FrameCount = 0;
    uint32_t            m_CurveCount = 0;
    float               m_SampleRate = 0.0f;
    float               m_BeginTime = 0.0f;
    uint32_t            m_SampleArraySize = 0;
    OffsetPtr<float>    m_SampleArray;

    static const char* GetTypeString()              { return "DenseClip"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FrameCount, "m_FrameCount");
        transfer.Transfer(m_CurveCount, "m_CurveCount");
        transfer.Transfer(m_SampleRate, "m_SampleRate");
        transfer.Transfer(m_BeginTime, "m_BeginTime");
        TransferBlobCount(transfer, m_SampleArraySize, "m_SampleArraySize");
        TransferBlobArray(transfer, m_SampleArray, m_SampleArraySize, "m_SampleArray");
    }
};

// One value per constant curve.
struct ConstantClip
{
    uint32_t            m_CurveCount = 0;
    OffsetPtr<float>    m_Data;

    static const char* GetTypeString()              { return "ConstantClip"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_CurveCount, "curveCount");
        TransferBlobArray(transfer, m_Data, m_CurveCount, "data");
    }
};

struct Clip
{
    StreamedClip                    m_StreamedClip;
    DenseClip                       m_DenseClip;
    ConstantClip                    m_ConstantClip;
    OffsetPtr<ValueArrayConstant>   m_Binding;      // older data only: the description of the clip's values

    static const char* GetTypeString()              { return "Clip"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StreamedClip, "m_StreamedClip");
        transfer.Transfer(m_DenseClip, "m_DenseClip");
        transfer.Transfer(m_ConstantClip, "m_ConstantClip");
        TransferBlobPointer(transfer, m_Binding, "m_Binding");
    }
};

// Curves of the three parts together.
inline uint64_t GetClipCurveCount(const Clip& clip)
{
    return uint64_t(clip.m_StreamedClip.m_CurveCount) + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.m_CurveCount;
}

// Every part without curves or data, no binding.
void EmptyClip(Clip& clip);

// Checks a clip read from stored data against its own counts, so that evaluation never reads
// past an array: the stream's frames must lie inside its words, in increasing time, name only
// streamed curves and end with the frame at +infinity; the dense samples must cover frames times
// curves at a positive finite sample rate; a binding must be readable. A clip that fails is
// emptied (every part without curves, no binding) with an error. False when it was emptied.
bool ValidateStoredClip(Clip& clip);
}
