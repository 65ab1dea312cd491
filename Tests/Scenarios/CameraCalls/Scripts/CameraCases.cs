using System;
using System.Threading;
using TolvaEngine;

// The camera and quality-level calls a script makes, on the 640 x 480 screen of the batch-mode
// player; expected values are worked out by hand in expected.txt.
public class CameraCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3"); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    // What a call raised: the exception's class and the first line of its message.
    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message.Split('\n')[0] + "]"; }
    }

    // A plain property read and write, a value property read and write, and a method: each refused
    // from a worker thread and on a camera that is gone.
    static string[] Refusals(Camera camera)
    {
        return new string[] {
            Raised(() => { float d = camera.depth; }),
            Raised(() => { camera.orthographic = true; }),
            Raised(() => { Rect r = camera.rect; }),
            Raised(() => { camera.backgroundColor = new Color(); }),
            Raised(() => camera.ResetAspect()),
        };
    }

    void Start()
    {
        Camera main = Camera.main;
        Debug.Log("main " + main.gameObject.name + " cameras " + Camera.allCamerasCount);
        Debug.Log("fov " + F(main.fieldOfView) + " near " + F(main.nearClipPlane) + " far " + F(main.farClipPlane) + " aspect " + F(main.aspect));
        Color c = main.backgroundColor;
        Debug.Log("clear " + (int)main.clearFlags + " colour " + F(c.r) + " " + F(c.g) + " " + F(c.b) + " depth " + F(main.depth));
        Debug.Log("pixels " + F(main.pixelWidth) + " x " + F(main.pixelHeight));
        Debug.Log("origin on screen " + V(main.WorldToScreenPoint(new Vector3(0, 0, 0))));
        Debug.Log("unit x on screen " + V(main.WorldToScreenPoint(new Vector3(1, 0, 0))));
        Debug.Log("screen centre at 10 " + V(main.ScreenToWorldPoint(new Vector3(320, 240, 10))));
        Debug.Log("screen corner at 10 " + V(main.ScreenToWorldPoint(new Vector3(0, 0, 10))));
        Debug.Log("viewport of (0, 1, 0) " + V(main.WorldToViewportPoint(new Vector3(0, 1, 0))));
        Ray ray = main.ScreenPointToRay(new Vector3(320, 240, 0));
        Debug.Log("centre ray " + V(ray.m_Origin) + " towards " + V(ray.m_Direction));

        main.fieldOfView = 90;
        Debug.Log("at 90 degrees unit y on screen " + V(main.WorldToScreenPoint(new Vector3(0, 1, 0))));

        GameObject side = GameObject.Find("Side Camera");
        Camera sideCamera = side.GetComponent<Camera>();
        Rect rect = sideCamera.pixelRect;
        Debug.Log("side pixels " + F(rect.m_XMin) + " " + F(rect.m_YMin) + " " + F(rect.m_Width) + " " + F(rect.m_Height) + " aspect " + F(sideCamera.aspect));
        Debug.Log("side clip " + F(sideCamera.nearClipPlane) + " " + F(sideCamera.farClipPlane) + " orthographic " + sideCamera.orthographic);
        Ray a = sideCamera.ScreenPointToRay(new Vector3(400, 100, 0));
        Ray b = sideCamera.ScreenPointToRay(new Vector3(600, 400, 0));
        Debug.Log("side rays " + V(a.m_Origin) + " " + V(a.m_Direction) + " " + V(b.m_Origin) + " " + V(b.m_Direction));

        Debug.Log("quality " + string.Join(",", QualitySettings.names) + " level " + QualitySettings.GetQualityLevel());
        QualitySettings.SetQualityLevel(99, false);
        Debug.Log("after 99 level " + QualitySettings.GetQualityLevel() + " lights " + QualitySettings.pixelLightCount);
        QualitySettings.DecreaseLevel();
        QualitySettings.lodBias = 0;
        QualitySettings.antiAliasing = 3;
        Debug.Log("level " + QualitySettings.GetQualityLevel() + " lod bias " + QualitySettings.lodBias.ToString("F4") + " anti-aliasing " + QualitySettings.antiAliasing);
        Debug.Log("stored level " + PlayerPrefs.GetInt("TolvaGraphicsQuality", -1));

        string[] onWorker = null;
        Thread worker = new Thread(() => { onWorker = Refusals(main); });
        worker.Start();
        worker.Join();
        foreach (string refusal in onWorker)
            Debug.Log("on a worker: " + refusal);
        Debug.Log("main camera kept depth " + F(main.depth) + " orthographic " + main.orthographic);
        DestroyImmediate(sideCamera);
        foreach (string refusal in Refusals(sideCamera))
            Debug.Log("destroyed: " + refusal);
        Application.Quit();
    }
}
