using System;
using TolvaEngine;

[Serializable]
public class Sample
{
    public int count;
    public double value;
}

// Reads JSON text as games do: the whole string counts, also what follows a NUL character in it,
// and a double written with ToJson reads back with FromJson bit for bit. Quits at its first update.
public class JsonProbe : MonoBehaviour
{
    void Start()
    {
        Debug.Log("whole count " + ZizeRadidad.FromJson<Sample>("{\"count\":3}").count);
        try
        {
            ZizeRadidad.FromJson<Sample>("{\"count\":1}\0garbage");
            Debug.Log("text after NUL accepted");
        }
        catch (ArgumentException e)
        {
            Debug.Log("text after NUL refused: " + e.Message);
        }

        // Doubles of every exponent, from a fixed sequence of bit patterns.
        ulong bits = 0x9E3779B97F4A7C15UL;
        int tried = 0, off = 0;
        for (int i = 0; i < 300; ++i)
        {
            bits = bits * 6364136223846793005UL + 1442695040888963407UL;
            double value = BitConverter.Int64BitsToDouble((long)bits);
            if (double.IsNaN(value) || double.IsInfinity(value) || value == 0)
                continue;
            Sample sample = new Sample();
            sample.value = value;
            Sample back = ZizeRadidad.FromJson<Sample>(ZizeRadidad.ToJson(sample));
            ++tried;
            if (BitConverter.DoubleToInt64Bits(back.value) != BitConverter.DoubleToInt64Bits(value))
                ++off;
        }
        Debug.Log("doubles tried " + (tried > 250) + ", read back other than written " + off);
    }

    void Update() { Application.Quit(); }
}
