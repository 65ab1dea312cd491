using System;
using System.Collections;
using System.IO;
using TolvaEngine;
using TolvaEngine.Advertisements;
using TolvaEngine.Cloud.Service;
using TolvaEngine.Connect;
using TolvaEngine.Experimental.Networking;

// An analytics session posted to the collector around the player. The first run's post is
// refused, so the session stays archived; the second run sends the archived session again.
public class AnalyticsGame : MonoBehaviour
{
    CloudService service;
    int configsSaved;

    // The service's file fetched from the collector: its entity tag, whether it changed, the answer.
    public void OnConfig(string fileName, string entityTag, bool changed, int responseCode)
    {
        Debug.Log("saved " + fileName + " tag " + entityTag + " changed " + changed + " code " + responseCode + " content " +
                  service.RestoreFile(fileName));
        ++configsSaved;
    }

    IEnumerator FetchConfig(string collector)
    {
        service.SaveFileFromServer("config", collector + "/config", null, this, "OnConfig");
        var revalidation = new System.Collections.Generic.Dictionary<string, string> { { "If-None-Match", "\"v1\"" } };
        service.SaveFileFromServer("config", collector + "/config", revalidation, this, "OnConfig");
        while (configsSaved < 2)
            yield return null;
    }

    static void Attempt(string what, Func<object> action)
    {
        try
        {
            Debug.Log(what + ": " + action());
        }
        catch (Exception e)
        {
            Debug.Log(what + ": " + e.GetType().Name + " [" + e.Message + "]");
        }
    }

    // The collector's lines once one of them holds the text.
    static IEnumerator WaitForCollector(string collector, string text, Action<string> seen)
    {
        for (;;)
        {
            using (TolvaWebRequest request = TolvaWebRequest.Get(collector + "/seen"))
            {
                yield return request.Send();
                string lines = request.downloadHandler.text;
                if (lines.Contains(text))
                {
                    seen(lines);
                    yield break;
                }
            }
            yield return null;
        }
    }

    void LogSettings()
    {
        Debug.Log("analytics enabled " + TolvaAnalyticsSettings.enabled + " on startup " + TolvaAnalyticsSettings.initializeOnStartup +
                  " test event url " + TolvaAnalyticsSettings.testEventUrl);
        Debug.Log("ads android game " + TolvaAdsManager.GetGameId(11) + " platform 4 " + TolvaAdsManager.IsPlatformEnabled(4));
        Debug.Log("ads game id of platform 2: " + TolvaAdsManager.GetGameId(2));
        TolvaAdsManager.SetPlatformEnabled(4, false);
        TolvaAdsManager.SetPlatformEnabled(11, false);
        Debug.Log("ads platform 4 " + TolvaAdsManager.IsPlatformEnabled(4) + " platform 11 " + TolvaAdsManager.IsPlatformEnabled(11));
    }

    void LogRefusals()
    {
        CloudService unknown = new CloudService(CloudServiceType.Unknown);
        Attempt("unknown service", () => unknown.Initialize("scenario-project"));
        Attempt("project id with a separator", () => new CloudService(CloudServiceType.EditorAnalytics).Initialize("../elsewhere"));
        Attempt("null event", () => service.QueueEvent(null, 0));
        Attempt("file outside the service folder", () => service.SaveFile("../outside", "x"));
        Attempt("second initialize", () => service.Initialize("another-project"));
        CloudService other = new CloudService(CloudServiceType.Analytics);
        Attempt("another object of the type shares the service", () => other.serviceFolderName == service.serviceFolderName);
        other.Dispose();
        Attempt("disposed object", () => other.SaveFile("name", "data"));
        Attempt("the service lives on", () => service.SaveFile("probe", "still here") + " " + service.RestoreFile("probe"));
    }

    IEnumerator Start()
    {
        string collector = Environment.GetEnvironmentVariable("ANALYTICS_COLLECTOR_URL");
        LogSettings();
        service = new CloudService(CloudServiceType.Analytics);
        Debug.Log("initialize " + service.Initialize("scenario-project"));
        Debug.Log("service folder ends " + service.serviceFolderName.EndsWith("/Tolva/scenario-project/Analytics"));
        LogRefusals();
        string run = service.RestoreFile("run");
        bool first = run == null;
        Debug.Log(first ? "first run" : "run after " + run);
        if (first)
        {
            Debug.Log("saved run " + service.SaveFile("run", "1"));
            yield return StartCoroutine(FetchConfig(collector));
        }

        Debug.Log("event handler " + service.StartEventHandler("{\"sessionid\":7}", 10, 600));
        var config = new CloudServiceConfig
        {
            maxNumberOfEventInGroup = 0,
            eventsEndPoint = collector + (first ? "/refuse" : TolvaAnalyticsSettings.testEventUrl),
            networkFailureRetryTimeoutInSec = new int[] { 600 },
        };
        var headers = new System.Collections.Generic.Dictionary<string, string> { { "X-Game", "analytics-scenario" } };
        Debug.Log("dispatcher " + service.StartEventDispatcher(config, headers));
        if (first)
        {
            Debug.Log("queued " + service.QueueEvent("{\"name\":\"start\"}", CloudEventFlags.None) + " " +
                      service.QueueEvent("{\"name\":\"level\",\"value\":2}", CloudEventFlags.HighPriority));
            yield return StartCoroutine(WaitForCollector(collector, "/refuse", lines => Debug.Log("collector: " + lines)));
        }
        else
        {
            yield return StartCoroutine(WaitForCollector(collector, "/events", lines => Debug.Log("collector: " + lines.Replace("\n", " | "))));
            string archive = service.serviceFolderName + "/ArchivedEvents";
            while (Directory.GetDirectories(archive).Length != 0)
                yield return null;
            Debug.Log("archive emptied");
        }
        Application.Quit();
    }
}
