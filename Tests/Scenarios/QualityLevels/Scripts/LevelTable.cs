using System;
using ScenarioKit;
using TolvaEngine;

// Quality levels chosen from a script by index and by name, each choice read back with the stored
// preference; a level asking for anti-aliasing drawn after a choice without the expensive changes
// and after one with them; then a table of the current level's setters and their read-backs.
public class LevelTable : MonoBehaviour
{
    int m_Frames;
    string m_Cheap;
    string m_Expensive;

    static int Named(string name)
    {
        return Array.IndexOf(QualitySettings.names, name);
    }

    static void Choose(string what, Action choose)
    {
        choose();
        int index = QualitySettings.GetQualityLevel();
        Debug.Log(what + ": level " + index + " " + QualitySettings.names[index] + " current " + QualitySettings.currentLevel
                  + " stored " + PlayerPrefs.GetInt("TolvaGraphicsQuality", -1));
    }

    static void Set(string what, Action set, Func<object> read)
    {
        set();
        object value = read();
        Debug.Log(what + " reads " + (value is float ? ((float)value).ToString("F4") : value.ToString()));
    }

    void Start()
    {
        TriangleEdges.Build(GetComponent<MeshFilter>());
        Debug.Log("levels " + string.Join(",", QualitySettings.names));
        Choose("loaded", () => { });
        Choose("SetQualityLevel(-3)", () => QualitySettings.SetQualityLevel(-3, false));
        Choose("SetQualityLevel(99)", () => QualitySettings.SetQualityLevel(99, false));
        Choose("IncreaseLevel at the last", () => QualitySettings.IncreaseLevel(false));
        Choose("DecreaseLevel", () => QualitySettings.DecreaseLevel(false));
        Choose("SetQualityLevel(0)", () => QualitySettings.SetQualityLevel(0));
        Choose("DecreaseLevel at the first", () => QualitySettings.DecreaseLevel(true));
        Choose("IncreaseLevel", () => QualitySettings.IncreaseLevel());
        Choose("currentLevel = Tuned", () => QualitySettings.currentLevel = Named("Tuned"));
        Choose("SetQualityLevel(Hard)", () => QualitySettings.SetQualityLevel(Named("Hard"), false));
    }

    void Table()
    {
        Choose("SetQualityLevel(Tuned)", () => QualitySettings.SetQualityLevel(Named("Tuned"), false));
        Set("pixelLightCount = -1", () => QualitySettings.pixelLightCount = -1, () => QualitySettings.pixelLightCount);
        Set("shadowDistance = -5", () => QualitySettings.shadowDistance = -5, () => QualitySettings.shadowDistance);
        Set("shadowDistance = 80", () => QualitySettings.shadowDistance = 80, () => QualitySettings.shadowDistance);
        Set("shadowCascades = 3", () => QualitySettings.shadowCascades = 3, () => QualitySettings.shadowCascades);
        Set("shadowCascades = 7", () => QualitySettings.shadowCascades = 7, () => QualitySettings.shadowCascades);
        Set("shadowCascades = 0", () => QualitySettings.shadowCascades = 0, () => QualitySettings.shadowCascades);
        Set("antiAliasing = 3", () => QualitySettings.antiAliasing = 3, () => QualitySettings.antiAliasing);
        Set("pixelLightCount after the check", () => { }, () => QualitySettings.pixelLightCount);
        Set("antiAliasing = 6", () => QualitySettings.antiAliasing = 6, () => QualitySettings.antiAliasing);
        Set("antiAliasing = 1", () => QualitySettings.antiAliasing = 1, () => QualitySettings.antiAliasing);
        Set("antiAliasing = 9", () => QualitySettings.antiAliasing = 9, () => QualitySettings.antiAliasing);
        Set("vSyncCount = 5", () => QualitySettings.vSyncCount = 5, () => QualitySettings.vSyncCount);
        Set("vSyncCount = -1", () => QualitySettings.vSyncCount = -1, () => QualitySettings.vSyncCount);
        Set("masterTextureLimit = 12", () => QualitySettings.masterTextureLimit = 12, () => QualitySettings.masterTextureLimit);
        Set("masterTextureLimit = -2", () => QualitySettings.masterTextureLimit = -2, () => QualitySettings.masterTextureLimit);
        Set("lodBias = 2.5", () => QualitySettings.lodBias = 2.5f, () => QualitySettings.lodBias);
        Set("lodBias = -1", () => QualitySettings.lodBias = -1, () => QualitySettings.lodBias);
        Set("softParticles = true", () => QualitySettings.softParticles = true, () => QualitySettings.softParticles);
        Set("maxQueuedFrames = 20", () => QualitySettings.maxQueuedFrames = 20, () => QualitySettings.maxQueuedFrames);
        Set("maxQueuedFrames = -5", () => QualitySettings.maxQueuedFrames = -5, () => QualitySettings.maxQueuedFrames);
        Set("maxQueuedFrames = 3", () => QualitySettings.maxQueuedFrames = 3, () => QualitySettings.maxQueuedFrames);
        Set("desiredColorSpace", () => { }, () => QualitySettings.desiredColorSpace);
        Set("activeColorSpace", () => { }, () => QualitySettings.activeColorSpace);
        Choose("SetQualityLevel(Hard) again", () => QualitySettings.SetQualityLevel(Named("Hard"), false));
        Set("Hard keeps its cascades", () => { }, () => QualitySettings.shadowCascades);
        Choose("SetQualityLevel(Tuned) again", () => QualitySettings.SetQualityLevel(Named("Tuned"), false));
        Set("Tuned keeps its anti-aliasing", () => { }, () => QualitySettings.antiAliasing);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            Choose("SetQualityLevel(Smooth) without the expensive changes", () => QualitySettings.SetQualityLevel(Named("Smooth"), false));
        else if (m_Frames == 4)
            m_Cheap = FrameFile.Capture("cheap.png");
        else if (m_Frames == 6)
        {
            QualitySettings.SetQualityLevel(Named("Hard"), false);
            Choose("currentLevel = Smooth", () => QualitySettings.currentLevel = Named("Smooth"));
        }
        else if (m_Frames == 9)
            m_Expensive = FrameFile.Capture("expensive.png");
        else if (m_Frames == 11)
        {
            TriangleEdges.Log("cheap", m_Cheap);
            TriangleEdges.Log("expensive", m_Expensive);
            Table();
            Application.Quit();
        }
    }
}
