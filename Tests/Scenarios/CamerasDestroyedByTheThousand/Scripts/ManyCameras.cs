using System.Collections.Generic;
using TolvaEngine;

// A level of a thousand cameras, camera i at depth i % 4, each with a projector, a halo and a lens
// flare beside it. In one frame the script destroys every third camera's game object (i % 3 == 0);
// the frame after it lists the cameras left, in render order, then adds one and moves one.
public class ManyCameras : MonoBehaviour
{
    const int kCount = 1000;
    readonly List<GameObject> m_Made = new List<GameObject>();
    int m_Frame;

    void Start()
    {
        for (int i = 0; i < kCount; ++i)
        {
            GameObject holder = new GameObject("C" + i);
            holder.transform.position = new Vector3((i % 100) * 10.0f, 0, (i / 100) * 10.0f);
            Camera camera = holder.AddComponent<Camera>();
            camera.depth = i % 4;
            holder.AddComponent<Projector>();
            holder.AddComponent<LensFlare>();
            m_Made.Add(holder);
        }
        Debug.Log("made " + Camera.allCamerasCount);
    }

    static string Names(Camera[] cameras, int from, int count)
    {
        string names = "";
        for (int i = from; i < from + count; ++i)
            names += (i > from ? " " : "") + (cameras[i] == null ? "null" : cameras[i].name);
        return names;
    }

    static int IndexOf(Camera[] cameras, string name)
    {
        for (int i = 0; i < cameras.Length; ++i)
            if (cameras[i] != null && cameras[i].name == name)
                return i;
        return -1;
    }

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 1)
        {
            for (int i = 0; i < kCount; i += 3)
                Destroy(m_Made[i]);
            return;
        }
        if (m_Frame != 2)
            return;
        Camera[] cameras = Camera.allCameras;
        Debug.Log("left " + cameras.Length);
        Debug.Log("first " + Names(cameras, 0, 6));
        Debug.Log("last " + Names(cameras, cameras.Length - 6, 6));
        Debug.Log("C1 at " + IndexOf(cameras, "C1") + ", C2 at " + IndexOf(cameras, "C2") + ", C7 at " + IndexOf(cameras, "C7"));

        GameObject late = new GameObject("Late");
        late.AddComponent<Camera>().depth = 1.5f;
        m_Made[4].GetComponent<Camera>().depth = 3;
        m_Made[5].GetComponent<Camera>().enabled = false;
        cameras = Camera.allCameras;
        Debug.Log("then " + cameras.Length + ", Late at " + IndexOf(cameras, "Late") + ", C4 at " + IndexOf(cameras, "C4") + ", C5 at " + IndexOf(cameras, "C5"));
        Debug.Log("last " + Names(cameras, cameras.Length - 3, 3));
        Application.Quit();
    }
}
