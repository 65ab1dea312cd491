using System;
using ScenarioKit;
using TolvaEngine;
using TolvaEngineInternal;

// Drives real-time GI from script: synchronous solving, the indirect scale and the update
// threshold; logs the squares' real-time lightmap before and after the sun turns, and what the
// material update calls do with a missing renderer.
public class GILightChange : MonoBehaviour
{
    public string renderers = "";
    int m_Frames;
    string m_Path;

    void Start()
    {
        DynamicGI.synchronousMode = true;
        Debug.Log("synchronous " + DynamicGI.synchronousMode);
        DynamicGI.indirectScale = -2.0f;
        Debug.Log("indirect scale " + DynamicGI.indirectScale.ToString("0.00"));
        DynamicGI.indirectScale = 1.0f;
        DynamicGI.updateThreshold = 0.25f;
        Debug.Log("update threshold " + DynamicGI.updateThreshold.ToString("0.00"));
    }

    void LogFrame(string label)
    {
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log(label + " loaded " + FrameFile.Load(m_Path, frame));
        Camera eye = GetComponent<Camera>();
        foreach (string name in renderers.Split(' '))
            PixelLog.LogRenderer(frame, eye, name);
    }

    void Update()
    {
        ++m_Frames;
        if (m_Frames == 2)
            m_Path = FrameFile.Capture("before.png");
        else if (m_Frames == 4)
        {
            LogFrame("before");
            // the sun now falls on the squares at 60 degrees, and the indirect light is halved
            GameObject.Find("Sun").transform.rotation = new Quaternion(0.8660254f, 0.0f, 0.0f, 0.5f);
            DynamicGI.indirectScale = 0.5f;
        }
        else if (m_Frames == 6)
            m_Path = FrameFile.Capture("after.png");
        else if (m_Frames == 8)
        {
            LogFrame("after");
            // square A's material now glows red (0.5) for real-time GI, without rendering it
            DynamicGI.SetEmissive(GameObject.Find("SystemA").GetComponent<Renderer>(), new Color(0.5f, 0.0f, 0.0f, 1.0f));
        }
        else if (m_Frames == 10)
            m_Path = FrameFile.Capture("emissive.png");
        else if (m_Frames == 12)
        {
            LogFrame("emissive");
            DynamicGI.SetEmissive(null, Color.red);
            Debug.Log("emissive of no renderer raises nothing");
            try
            {
                DynamicGI.UpdateMaterials(null);
                Debug.Log("no exception");
            }
            catch (NullReferenceException)
            {
                Debug.Log("update of no renderer: NullReferenceException");
            }
            DynamicGI.UpdateMaterials(GameObject.Find("SystemA").GetComponent<Renderer>());
            DynamicGI.UpdateEnvironment();
            GIDebugVisualisation.texType = 4;
            GIDebugVisualisation.PlayCycleMode();
            GIDebugVisualisation.CycleSkipSystems(1);
            Debug.Log("debug view " + GIDebugVisualisation.texType + " cycling " + GIDebugVisualisation.cycleMode + " paused " + GIDebugVisualisation.pauseCycleMode);
            GIDebugVisualisation.PauseCycleMode();
            Debug.Log("paused " + GIDebugVisualisation.pauseCycleMode);
            GIDebugVisualisation.StopCycleMode();
            Debug.Log("stopped: cycling " + GIDebugVisualisation.cycleMode + " paused " + GIDebugVisualisation.pauseCycleMode);
            GIDebugVisualisation.ResetRuntimeInputTextures();
            Application.Quit();
        }
    }
}
