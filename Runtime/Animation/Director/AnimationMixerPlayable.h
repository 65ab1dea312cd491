#pragma once

// Playables that blend their inputs: the mixer averages its inputs by their weights; the layer
// mixer lays each input (a layer) over the ones before it, overriding or adding, within the values
// the layer's mask lets it write (the root moving as the overriding layers move it); the pose
// holder plays a pose it captured.

#include "Runtime/Animation/Director/AnimationPlayable.h"

#include <vector>

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    AnimationMixerPlayable() = default;
    explicit AnimationMixerPlayable(void* scriptObject) : AnimationPlayable(scriptObject) {}
    ~AnimationMixerPlayable() override;

    // No input of weight above 0: the reset pose; one of weight 1: that input; else the inputs'
    // values summed by weight and divided by the sum of the weights. The blend's scratch output
    // comes from the node's memory at the first evaluation that blends (once the tree is bound):
    // a mixer that only passes one input on (a state of one motion, a layer out of transition)
    // never takes it.
    void    Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, kinetra::EvaluationOutput& output) override;

protected:
    void    FreeEvaluationMemory() override;

private:
    bool    AllocateBlendMemory(const AnimationPlayableContext& context);     // false when it is not to be had

    kinetra::EvaluationOutput*  m_Scratch = nullptr;
    kinetra::ValueArrayWeight*  m_Weights = nullptr;
};

struct AnimationLayerSettings
{
    bool                            m_Additive = false;
    const kinetra::ValueArrayMask*  m_ValueMask = nullptr;     // null: every value
    const kinetra::HumanPoseMask*   m_HumanMask = nullptr;
};

class AnimationLayerMixerPlayable : public AnimationPlayable
{
public:
    AnimationLayerMixerPlayable() = default;
    explicit AnimationLayerMixerPlayable(void* scriptObject) : AnimationPlayable(scriptObject) {}
    ~AnimationLayerMixerPlayable() override;

    bool    SetInputConnection(Playable* source, int port) override;    // the settings follow the input count
    AnimationLayerSettings& GetLayerSettings(int layer)                 // layer below the input count
    {
        if (layer == 0)
            return m_BaseLayer;
        if (m_Layers.size() + 1 < size_t(GetInputCount()))
            m_Layers.resize(size_t(GetInputCount()) - 1);
        return m_Layers[size_t(layer) - 1];
    }
    void    PrefetchRecords() const;                                    // the upper layers' settings and outputs asked for ahead of an evaluation

    void    AllocateMemory(const AnimationPlayableContext& context) override;     // room for one output per layer
    // The layers blended in order; with two or more, an output's second human pose receives the
    // base layer's pose.
    void    Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, kinetra::EvaluationOutput& output) override;

protected:
    void    FreeEvaluationMemory() override;

private:
    // The layer's output, made when first needed (with room for motion when asked for it).
    kinetra::EvaluationOutput*  GetLayerOutput(const AnimationPlayableContext& context, int layer, bool withMotion);

    // The base layer's settings lie in the mixer, which an evaluation reads anyway; a controller
    // of one layer reads no other block of its layer mixer.
    AnimationLayerSettings                      m_BaseLayer;
    std::vector<AnimationLayerSettings>         m_Layers;           // those of layers 1 and up
    std::vector<kinetra::EvaluationOutput*>     m_LayerOutputs;     // null until a layer needs one
    kinetra::ValueArrayMask*                    m_Pending = nullptr;
    const kinetra::ValueArray*                  m_Zero = nullptr;       // the defaults when the context has none: shared, held
};

class AnimationPosePlayable : public AnimationPlayable
{
public:
    explicit AnimationPosePlayable(bool captureRequested) : m_CaptureRequested(captureRequested) {}
    ~AnimationPosePlayable() override;

    void    AllocateMemory(const AnimationPlayableContext& context) override;
    void    Evaluate(const AnimationPlayableContext& context, const AnimationPlayableInput& input, kinetra::EvaluationOutput& output) override;
    // Stores the output when a capture was requested, then forwards.
    void    ClearDirty(const AnimationPlayableContext& context, kinetra::EvaluationOutput* output) override;

protected:
    void    FreeEvaluationMemory() override;

private:
    kinetra::EvaluationOutput*  m_Pose = nullptr;
    bool                        m_CaptureRequested;
};

// Every selected entry of b also selected in a.
void    ValueArrayMaskOr(kinetra::ValueArrayMask& a, const kinetra::ValueArrayMask& b);
// a selects what b does not.
void    ValueArrayMaskNot(kinetra::ValueArrayMask& a, const kinetra::ValueArrayMask& b);
