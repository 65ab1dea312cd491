using System;
using TolvaEngine;

// The camera calls a script makes beyond the plain settings, in batch mode on the 640 x 480
// screen: the camera lists, the conversions' rays, the oblique matrix, the per-layer distances,
// target buffers and renders refused for their arguments, and the current camera.
public class CameraScriptCases : MonoBehaviour
{
    static string F(float v) { return v.ToString("F3"); }
    static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

    static string Raised(Action action)
    {
        try { action(); return "nothing raised"; }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    static string Names(Camera[] cameras)
    {
        string[] names = new string[cameras.Length];
        for (int i = 0; i < cameras.Length; ++i)
            names[i] = cameras[i] == null ? "null" : cameras[i].name;
        return string.Join(", ", names);
    }

    void Start()
    {
        Camera main = Camera.main;
        Camera low = GameObject.Find("Low Camera").GetComponent<Camera>();
        Camera textured = GameObject.Find("Texture Camera").GetComponent<Camera>();
        textured.targetTexture = new RenderTexture(32, 16, 16);
        Debug.Log("main " + main.name + ", " + Camera.allCamerasCount + " cameras: " + Names(Camera.allCameras));
        Camera[] ten = new Camera[10];
        ten[9] = main;
        Debug.Log("filled " + Camera.GetAllCameras(ten) + ": " + Names(ten));
        Debug.Log("two: " + Raised(() => Camera.GetAllCameras(new Camera[2])));
        Debug.Log("none: " + Raised(() => Camera.GetAllCameras(null)));

        Ray near = main.ScreenPointToRay(new Vector3(10, 20, 0));
        Ray far = main.ScreenPointToRay(new Vector3(10, 20, 99));
        Debug.Log("rays at depth 0 and 99 alike " + (V(near.origin) == V(far.origin) && V(near.direction) == V(far.direction)));
        Ray corner = main.ViewportPointToRay(new Vector3(1, 1, 0));
        Debug.Log("top right ray towards " + V(corner.direction));
        Debug.Log("viewport (0.25, 0.5) on screen " + V(main.ViewportToScreenPoint(new Vector3(0.25f, 0.5f, 3))));
        Debug.Log("screen (160, 360) in the viewport " + V(main.ScreenToViewportPoint(new Vector3(160, 360, 3))));
        Debug.Log("viewport centre at 10 " + V(main.ViewportToWorldPoint(new Vector3(0.5f, 0.5f, 10))));

        Matrix4x4 before = main.projectionMatrix;
        Matrix4x4 oblique = main.CalculateObliqueMatrix(new Vector4(0, 1, -1, -2));
        Debug.Log("oblique row 2 " + F(oblique.m20) + " " + F(oblique.m21) + " " + F(oblique.m22) + " " + F(oblique.m23)
                  + ", rows 0 and 3 kept " + (oblique.m00 == before.m00 && oblique.m32 == before.m32)
                  + ", camera kept " + (main.projectionMatrix == before));

        float[] distances = main.layerCullDistances;
        distances[4] = 12;
        main.layerCullDistances = distances;
        Debug.Log("31 floats: " + Raised(() => main.layerCullDistances = new float[31]));
        Debug.Log("null: " + Raised(() => main.layerCullDistances = null));
        Debug.Log("layer 4 at " + main.layerCullDistances[4] + " of " + main.layerCullDistances.Length);

        main.hdr = true;
        Debug.Log("hdr asked, drawn with hdr " + main.hdr + ", warnings " + main.GetHDRWarnings().Length);
        low.renderingPath = RenderingPath.DeferredShading;
        Debug.Log("orthographic deferred draws " + low.actualRenderingPath + ", the main camera " + main.actualRenderingPath);
        Debug.Log("preview layer " + Camera.PreviewCullingLayer + " filtered " + Camera.IsFiltered(gameObject) + " type " + main.cameraType);
        low.cameraType = CameraType.Preview;
        Debug.Log("low camera type " + low.cameraType);

        main.SetTargetBuffers(new RenderBuffer[0], new RenderBuffer());
        main.SetTargetBuffers((RenderBuffer[])null, new RenderBuffer());
        Debug.Log("still on the screen " + (main.targetTexture == null) + " " + main.pixelWidth + "x" + main.pixelHeight);
        Debug.Log("cube map null " + main.RenderToCubemap((Cubemap)null) + " " + main.RenderToCubemap((RenderTexture)null));
        main.CopyFrom(null);
        low.fieldOfView = 20;
        low.CopyFrom(main);
        Debug.Log("copied fov " + F(low.fieldOfView) + " depth " + F(low.depth) + " orthographic " + low.orthographic + " at " + V(low.transform.position));

        Camera.SetupCurrent(main);
        Debug.Log("current after setup " + (Camera.current == null ? "none" : Camera.current.name));
        Camera.SetupCurrent(null);
        Debug.Log("current after setup of none " + (Camera.current == null ? "none" : Camera.current.name));

        Camera gone = GameObject.Find("Resting Camera").GetComponent<Camera>();
        DestroyImmediate(gone);
        Debug.Log("destroyed: " + Raised(() => gone.CalculateObliqueMatrix(Vector4.zero)) + "; before the camera: "
                  + Raised(() => gone.layerCullDistances = new float[3]));
        Application.Quit();
    }
}
