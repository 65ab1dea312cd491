using System.IO;
using TolvaEngine;

// A screenshot asked for by a script is written at the end of the frame as a PNG of the screen's
// size, once at its size and once twice as large; the last request of a frame wins.
public class Shooter : MonoBehaviour
{
    int frames;
    string single, doubled;

    static int BigEndian(byte[] bytes, int at)
    {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    }

    static void Report(string label, string path, int factor)
    {
        if (!File.Exists(path))
        {
            Debug.Log(label + " missing");
            return;
        }
        byte[] bytes = File.ReadAllBytes(path);
        bool png = bytes.Length > 24 && bytes[0] == 0x89 && bytes[1] == (byte)'P' && bytes[2] == (byte)'N' && bytes[3] == (byte)'G';
        int width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
        Debug.Log(label + " png " + png + " size " + width + "x" + height + " screen " + Screen.width + "x" + Screen.height +
                  " scaled " + (width == factor * Screen.width && height == factor * Screen.height));
    }

    void Update()
    {
        ++frames;
        if (frames == 1)
        {
            single = Path.Combine(Application.persistentDataPath, "single.png");
            doubled = Path.Combine(Application.persistentDataPath, "doubled.png");
            Application.CaptureScreenshot(Path.Combine(Application.persistentDataPath, "replaced.png"));
            Application.CaptureScreenshot(single);
        }
        else if (frames == 2)
            Application.CaptureScreenshot(doubled, 2);
        else if (frames == 3)
        {
            Report("single", single, 1);
            Report("doubled", doubled, 2);
            Debug.Log("replaced request written " + File.Exists(Path.Combine(Application.persistentDataPath, "replaced.png")));
            Application.Quit();
        }
    }
}
