#pragma once

// The scene component that marks where light probes were placed. The probes themselves live in
// the scene's light probes asset; the component keeps only itself in the list of enabled groups.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Containers/ListElement.h"

class LightProbeGroup : public Tolva::Behaviour, public ListElement
{
    TOLVA_DECLARE_OBJECT_CLASS(LightProbeGroup, Tolva::Behaviour, 220, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    LightProbeGroup(MemLabelId label, ObjectCreationMode mode);

    // Enabled: first in the list of groups (moved there when listed already). Disabled: out of it.
    void AddToManager() override;
    void RemoveFromManager() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)   { Super::Transfer(transfer); }

protected:
    ~LightProbeGroup() override;
};

// The enabled groups, the most recently enabled first.
List<LightProbeGroup>& GetLightProbeGroups();
