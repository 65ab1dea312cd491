using TolvaEngine;

// Plays the colour-bar movie and, once a picture has arrived, draws the movie texture into a
// render texture and reads the bars and the frame counter back.
public class MovieViewer : MonoBehaviour
{
    public MovieTexture movie;
    int m_Frames;

    static string Bytes(Color32 c) { return c.r + " " + c.g + " " + c.b; }

    // Whether the colour is within 2 of (r, g, b) in each component.
    static bool Near(Color32 c, int r, int g, int b)
    {
        return System.Math.Abs(c.r - r) <= 2 && System.Math.Abs(c.g - g) <= 2 && System.Math.Abs(c.b - b) <= 2;
    }

    void Start()
    {
        Debug.Log("movie " + movie.name + " " + movie.width + "x" + movie.height + " loop " + movie.loop + " duration " + movie.duration);
        movie.Play();
        Debug.Log("playing " + movie.isPlaying);
    }

    void Update()
    {
        if (++m_Frames != 10)
            return;
        RenderTexture target = new RenderTexture(64, 32, 0);
        Graphics.Blit(movie, target);
        Texture2D frame = new Texture2D(64, 32, 5, false);
        RenderTexture.active = target;
        frame.ReadPixels(new Rect(0, 0, 64, 32), 0, 0);
        RenderTexture.active = null;
        // Row 28 from the bottom is the picture's row 3, in the bars; row 8 is in the counter.
        Color32[] pixels = frame.GetPixels32();
        Color32[] bars = {pixels[28 * 64 + 8], pixels[28 * 64 + 24], pixels[28 * 64 + 40], pixels[28 * 64 + 56]};
        Debug.Log("bars " + Bytes(bars[0]) + " | " + Bytes(bars[1]) + " | " + Bytes(bars[2]) + " | " + Bytes(bars[3]));
        // The bars' colours worked from their Y'CbCr values (see expected.txt).
        Debug.Log("bars near " + Near(bars[0], 164, 70, 61) + " " + Near(bars[1], 110, 193, 78) + " " + Near(bars[2], 38, 41, 136) + " "
                  + Near(bars[3], 214, 214, 214));
        Color32 counter = pixels[8 * 64 + 56];
        Debug.Log("counter grey " + (System.Math.Abs(counter.r - counter.g) <= 2 && System.Math.Abs(counter.g - counter.b) <= 2)
                  + " still looping " + movie.isPlaying);
        Application.Quit();
    }
}
