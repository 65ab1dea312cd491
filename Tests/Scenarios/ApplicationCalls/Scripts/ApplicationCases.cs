using System.IO;
using TolvaEngine;

// The player's identity, folders, command line, frame pacing and platform as a script reads
// them; addresses that may not be opened; a quit taken back within its frame.
public class ApplicationCases : MonoBehaviour
{
    int frames;

    void Start()
    {
        Debug.Log("identity [" + Application.companyName + "] [" + Application.productName + "] version " + Application.version + " id " + Application.bundleIdentifier);
        Debug.Log("playing " + Application.isPlaying + " editor " + Application.isEditor + " platform " + Application.platform + " batch " + Application.isBatchmode +
                  " human " + Application.isHumanControllingUs + " levels " + Application.levelCount);
        Debug.Log("web security " + Application.webSecurityEnabled + " [" + Application.webSecurityHostUrl + "] reachability " + Application.internetReachability);
        Debug.Log("data " + Application.dataPath);
        Debug.Log("streaming " + Application.streamingAssetsPath);
        string persistent = Application.persistentDataPath;
        Debug.Log("persistent " + persistent + " exists " + Directory.Exists(persistent));
        string temporary = Application.temporaryCachePath;
        Debug.Log("temporary " + temporary + " exists " + Directory.Exists(temporary));

        Application.targetFrameRate = -7;
        int stored = Application.targetFrameRate;
        Application.targetFrameRate = 240;
        Debug.Log("target frame rate " + stored + " " + Application.targetFrameRate);
        bool background = Application.runInBackground;
        Application.runInBackground = !background;
        Debug.Log("run in background flips " + (Application.runInBackground != background));
        int language = Application.systemLanguage;
        Debug.Log("language in range " + (language >= 0 && language <= 42));

        Debug.Log("loading " + Application.isLoadingLevel + " streamed " + Application.streamedBytes +
                  " progress " + Application.GetStreamProgressForLevel(0) + " " + Application.GetStreamProgressForLevel(1) + " " +
                  Application.GetStreamProgressForLevel(-1) + " by name " + Application.GetStreamProgressForLevel("Anything"));
        Debug.Log("can load 0 " + Application.CanStreamedLevelBeLoaded(0) + " 1 " + Application.CanStreamedLevelBeLoaded(1) +
                  " Main " + Application.CanStreamedLevelBeLoaded("Main") + " MAIN " + Application.CanStreamedLevelBeLoaded("MAIN") +
                  " Nope " + Application.CanStreamedLevelBeLoaded("Nope"));
        Debug.Log("engine " + Application.tolvaVersion + " unit tests " + Application.isRunningUnitTests + " splash " + Application.isShowingSplashScreen +
                  " install " + Application.installMode + " sandbox " + Application.sandboxType + " analytics " + Application.submitAnalytics);
        Debug.Log("page [" + Application.srcValue + "] [" + Application.absoluteURL + "] cloud [" + Application.cloudProjectId + "]");
        Application.ExternalEval("alert('hello')");
        Debug.Log("advertising " + Application.RequestAdvertisingIdentifierAsync((id, tracking, error) => Debug.Log("never called")));

        StackTraceLogType trace = Application.stackTraceLogType;
        Application.stackTraceLogType = StackTraceLogType.None;
        Debug.Log("stack trace " + Application.stackTraceLogType);
        Application.stackTraceLogType = trace;
        Application.backgroundLoadingPriority = TolvaEngine.ThreadPriority.Low;
        TolvaEngine.ThreadPriority low = Application.backgroundLoadingPriority;
        Application.backgroundLoadingPriority = TolvaEngine.ThreadPriority.High;
        Debug.Log("loading priority " + low + " " + Application.backgroundLoadingPriority);

        Application.DontDestroyOnLoad(null);
        Application.DontDestroyOnLoad(gameObject);
        Debug.Log("kept across loads " + gameObject.name);

        Debug.Log("webcam allowed " + Application.HasUserAuthorization(UserAuthorization.WebCam));
        AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.WebCam);
        AsyncOperation second = Application.RequestUserAuthorization(UserAuthorization.Microphone);
        Debug.Log("requests made " + (request != null) + " " + (second != null) + " still not allowed " +
                  !Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone));

        Application.CaptureScreenshot("shot.png", 40);

        Application.OpenURL("file:///etc/passwd");
        Application.OpenURL("-https://example.org");
        Application.OpenURL(null);

        Application.Quit();
        Application.CancelQuit();
    }

    void Update()
    {
        ++frames;
        if (frames == 3)
        {
            Debug.Log("still running after the cancelled quit");
            Application.Quit();
        }
    }
}
