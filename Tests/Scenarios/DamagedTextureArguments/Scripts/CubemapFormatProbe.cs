using System;
using TolvaEngine;

// Makes cube maps of format numbers no texture format has, and of one that exists.
public class CubemapFormatProbe : MonoBehaviour
{
    static void Make(int format)
    {
        try
        {
            Cubemap cube = new Cubemap(4, format, false);
            Debug.Log("format " + format + ": made, " + cube.width + " wide");
        }
        catch (TolvaException exception)
        {
            Debug.Log("format " + format + ": " + exception.Message);
        }
    }

    void Start()
    {
        Make(1000);
        Make(-3);
        Make(4);
        Application.Quit();
    }
}
