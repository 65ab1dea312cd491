/*
 * Builds the connect settings, fetches them from the manager context and defines how they
 * serialize; of the last three transfers only one writes the object.
 */
#include "Runtime/CloudWebServices/TolvaConnectSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

TolvaConnectSettings::TolvaConnectSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // The records do not transfer m_Owner, so the link back to these settings is made here.
    m_Purchasing.m_Owner = this;
    m_Analytics.m_Owner = this;
}

TolvaConnectSettings* GetTolvaConnectSettingsPtr()
{
    return static_cast<TolvaConnectSettings*>(GetManagerFromContext(ManagerContext::kTolvaConnectSettings));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(TolvaConnectSettings)
void TolvaConnectSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void TolvaConnectSettings::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void TolvaConnectSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
