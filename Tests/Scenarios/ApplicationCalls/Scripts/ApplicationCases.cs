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
