#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

// The common base of the audio listener and the audio source; it adds nothing of its own.
class AudioBehaviour : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(AudioBehaviour, Tolva::Behaviour, 180, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode) {}

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~AudioBehaviour() override {}
};
