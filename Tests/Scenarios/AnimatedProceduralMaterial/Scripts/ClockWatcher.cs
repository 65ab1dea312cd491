using TolvaEngine;

// Watches a material with an animated "$time" input and an update rate of 100 ms: without any
// rebuild by the script, the input follows the game time at most every 100 ms and the output is
// generated from it.
public class ClockWatcher : MonoBehaviour
{
    public ProceduralMaterial clock;
    float lastValue;
    int updates;
    bool apart = true;
    bool behind = true;

    static string P(Color32[] pixels)
    {
        string text = pixels.Length + ":";
        foreach (Color32 p in pixels)
            text += " (" + p.r + ", " + p.g + ", " + p.b + ", " + p.a + ")";
        return text;
    }

    void Start()
    {
        Debug.Log("clock load time " + clock.isLoadTimeGenerated + " update rate " + clock.animationUpdateRate
                  + " time " + clock.GetProceduralFloat("$time") + " generated " + clock.GetGeneratedTexture("Clock_Diffuse").HasBeenGenerated());
    }

    void Update()
    {
        float value = clock.GetProceduralFloat("$time");
        if (value != lastValue)
        {
            if (updates > 0 && value - lastValue <= 0.1f)
                apart = false;
            if (value > Time.time)
                behind = false;
            lastValue = value;
            ++updates;
        }
        if (Time.time < 0.6f)
            return;
        Debug.Log("time followed the game " + (updates >= 2) + " at least 100 ms apart " + apart + " never ahead " + behind);
        // Generating once more from the value now set (within 100 ms of the time, so at least
        // 0.5) gives the generator's pixels for it: the seed is the time times 256, rounded, as
        // a byte; texel (x, y) of the 2 x 2 output (UID 1) is (128 x + seed, 128 y + 1, seed,
        // 255) mod 256.
        clock.RebuildTexturesImmediately();
        ProceduralTexture output = clock.GetGeneratedTexture("Clock_Diffuse");
        int seed = ((int)System.Math.Round(clock.GetProceduralFloat("$time") * 256.0)) % 256;
        string expected = "4:";
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                expected += " (" + ((128 * x + seed) % 256) + ", " + ((128 * y + 1) % 256) + ", " + seed + ", 255)";
        Debug.Log("generated " + output.HasBeenGenerated() + " pixels follow the time " + (P(output.GetPixels32()) == expected)
                  + " time set " + (clock.GetProceduralFloat("$time") >= 0.5f));
        Application.Quit();
        enabled = false;
    }
}
