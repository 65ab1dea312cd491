using TolvaEngine;

// A webcam texture on a machine without capture devices: what it asks for, the default device
// name, the reads that refuse while it does not capture, and a Play the user has not allowed.
public class WebCamCalls : MonoBehaviour
{
    void Start()
    {
        Debug.Log("WebCamCalls: devices " + WebCamTexture.devices.Length);
        WebCamTexture camera = new WebCamTexture("", 320, 240, 30);
        Debug.Log("WebCamCalls: device '" + camera.deviceName + "', asks " + camera.requestedWidth + "x" + camera.requestedHeight + " at " +
                  camera.requestedFPS + " fps");
        camera.requestedWidth = 640;
        camera.requestedFPS = 12.5f;
        camera.deviceName = "Front";
        Debug.Log("WebCamCalls: now " + camera.requestedWidth + " at " + camera.requestedFPS + " fps from '" + camera.deviceName + "'");
        camera.deviceName = "";
        Debug.Log("WebCamCalls: unnamed '" + camera.deviceName + "', rotation " + camera.videoRotationAngle + ", mirrored " +
                  camera.videoVerticallyMirrored + ", updated " + camera.didUpdateThisFrame + ", playing " + camera.isPlaying);
        Debug.Log("WebCamCalls: pixel " + camera.GetPixel(1, 1));
        Debug.Log("WebCamCalls: huge block null " + (camera.GetPixels(0, 0, 65536, 65536) == null));
        Debug.Log("WebCamCalls: empty block " + camera.GetPixels(0, 0, 0, 5).Length);
        Debug.Log("WebCamCalls: negative block null " + (camera.GetPixels(0, 0, -1, 4) == null));
        Debug.Log("WebCamCalls: wrong array null " + (camera.GetPixels32(new Color32[5]) == null));
        Debug.Log("WebCamCalls: new array " + camera.GetPixels32().Length + " for " + camera.width + "x" + camera.height);
        camera.Play();
        Debug.Log("WebCamCalls: playing after Play " + camera.isPlaying);
        Application.Quit();
    }
}
