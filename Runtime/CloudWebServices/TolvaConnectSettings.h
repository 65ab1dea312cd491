/*
 * Groups a purchasing record and an analytics record inside one global manager. Each record
 * transfers its own fields, and the manager's Transfer runs the base class first and then the two
 * records, so reading and writing follow one order. The accessors hand out references, so a caller
 * changes the stored settings directly.
 */
#pragma once

// The project's connect settings (manager-context slot 22): whether purchasing and analytics are
// on, and the analytics test endpoints, read by the managed service libraries.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/TolvaString.h"

class TolvaConnectSettings;

struct TolvaPurchasingSettings
{
    static const char* GetTypeString()              { return "TolvaPurchasingSettings"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_TestMode, "m_TestMode");
        // The two switches are followed by an alignment, so what comes after the record starts on
        // the stream's boundary.
        transfer.Align();
    }

    bool m_Enabled = false;
    bool m_TestMode = false;
    // Null until the constructor of TolvaConnectSettings sets it; it is not part of the serialized
    // data.
    TolvaConnectSettings* m_Owner = nullptr;
};

struct TolvaAnalyticsSettings
{
    static const char* GetTypeString()              { return "TolvaAnalyticsSettings"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(m_TestMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
        transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
        transfer.Align();
        transfer.Align();
    }
    // Repeats the defaults given to the members below, so a changed default has to be changed in
    // both places. The owner link is left as it is, since the constructor of the settings sets it.
    void Reset()
    {
        m_Enabled = false;
        m_InitializeOnStartup = true;
        m_TestMode = false;
    }

    bool m_Enabled = false;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    TolvaStr m_TestEventUrl;
    TolvaStr m_TestConfigUrl;
    TolvaConnectSettings* m_Owner = nullptr;
};

class TolvaConnectSettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(TolvaConnectSettings, GlobalGameManager, 310, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    TolvaConnectSettings(MemLabelId label, ObjectCreationMode mode);
    // The analytics record's switches back to their defaults; the purchasing record and the URLs stay.
    void Reset() override                           { m_Analytics.Reset(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The reference points into the manager and is good only while the manager lives.
    TolvaPurchasingSettings& GetPurchasing()        { return m_Purchasing; }
    TolvaAnalyticsSettings& GetAnalytics()          { return m_Analytics; }

protected:
    ~TolvaConnectSettings() override {}

private:
    TolvaPurchasingSettings m_Purchasing;
    TolvaAnalyticsSettings m_Analytics;
};

TolvaConnectSettings* GetTolvaConnectSettingsPtr();     // slot 22 of the manager context; null when absent

template<class TransferFunction>
void TolvaConnectSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Order and names make up the serialized layout; swapping the two lines would change how
    // stored data is read.
    transfer.Transfer(m_Purchasing, "TolvaPurchasingSettings");
    transfer.Transfer(m_Analytics, "TolvaAnalyticsSettings");
}
