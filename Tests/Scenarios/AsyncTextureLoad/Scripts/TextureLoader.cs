using System.Collections;
using System.IO;
using TolvaEngine;

// Loads a texture whose pixels the data folder keeps in a resource file with Resources.LoadAsync,
// shows it on the board and has the frame captured; the load is over only once the texture is on
// the device.
public class TextureLoader : MonoBehaviour
{
    public MeshRenderer board;

    static string Describe(Color c)
    {
        return c.r.ToString("0.00") + " " + c.g.ToString("0.00") + " " + c.b.ToString("0.00");
    }

    IEnumerator Start()
    {
        ResourceRequest request = Resources.LoadAsync<Texture2D>("textures/quadrants");
        yield return request;
        Texture2D texture = (Texture2D)request.asset;
        Debug.Log("loaded " + request.isDone + " " + texture.name + " " + texture.width + "x" + texture.height);
        board.sharedMaterial.mainTexture = texture;
        yield return null;
        yield return null;
        string path = Path.Combine(Application.persistentDataPath, "board.png");
        Application.CaptureScreenshot(path);
        yield return null;
        yield return null;
        Texture2D frame = new Texture2D(2, 2);
        Debug.Log("captured " + frame.LoadImage(File.ReadAllBytes(path)) + " " + frame.width + "x" + frame.height);
        Debug.Log("top left " + Describe(frame.GetPixel(frame.width * 3 / 10, frame.height * 7 / 10)));
        Debug.Log("top right " + Describe(frame.GetPixel(frame.width * 7 / 10, frame.height * 7 / 10)));
        Debug.Log("bottom left " + Describe(frame.GetPixel(frame.width * 3 / 10, frame.height * 3 / 10)));
        Debug.Log("bottom right " + Describe(frame.GetPixel(frame.width * 7 / 10, frame.height * 3 / 10)));
        Debug.Log("outside " + Describe(frame.GetPixel(1, 1)));
        Application.Quit();
    }
}
