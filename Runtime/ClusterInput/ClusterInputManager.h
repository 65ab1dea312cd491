#pragma once

// The global manager of cluster input (manager-context slot 18): the project's inputs and the
// inputs scripts add while the game runs. Once per frame the device inputs read their devices;
// the frame state carries every input's value (and the scripts' inputs themselves) from the
// cluster's master to its other nodes.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/ClusterInput/ClusterInput.h"
#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ClusterInputInterface;

class ClusterInputManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(ClusterInputManager, GlobalGameManager, 236, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    ClusterInputManager(MemLabelId label, ObjectCreationMode mode);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // By exact name, the project's inputs first; null when absent.
    ClusterInput* FindInput(const TolvaStr& name);

    // A script's input. Refused, with the logged reason, for a name already used or a type
    // outside the four.
    bool AddInput(const TolvaStr& name, const TolvaStr& device, const TolvaStr& server, int index, int type);
    // Changes a script's input; its device key stays the one it had.
    bool EditInput(const TolvaStr& name, const TolvaStr& device, const TolvaStr& server, int index, int type);

    std::vector<ClusterInput>& GetInputs() { return m_Inputs; }
    std::vector<ClusterInput>& GetRuntimeInputs() { return m_RuntimeInputs; }

    // Every device input reads its device (custom inputs keep what scripts set); nothing
    // without the devices.
    void ReadDevices(ClusterInputInterface* devices);

    // The values of the project's inputs, then the scripts' inputs and their values, appended.
    void WriteFrameState(std::vector<uint8_t>& out) const;
    // The state at the front of the data; the bytes it took in consumed. A state that does not
    // fit the data or the project's inputs is refused with a logged error and changes nothing.
    bool ReadFrameState(const uint8_t* data, size_t size, size_t& consumed);

protected:
    ~ClusterInputManager() override {}

private:
    std::vector<ClusterInput> m_Inputs;
    std::vector<ClusterInput> m_RuntimeInputs;
};

ClusterInputManager* GetClusterInputManagerPtr();   // slot 18 of the manager context; null when absent

template<class TransferFunction>
void ClusterInputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Inputs, "m_Inputs");
}
