using System;
using TolvaEngine;

// The capabilities of the OpenGL core device on Mesa as a script reads them.
public class GLCoreCaps : MonoBehaviour
{
    static string Answer(Func<bool> call)
    {
        try { return call().ToString(); }
        catch (Exception e) { return e.GetType().Name; }
    }

    void Start()
    {
        Debug.Log("device " + SystemInfo.graphicsDeviceName + " / " + SystemInfo.graphicsDeviceVendor + " / " + SystemInfo.graphicsDeviceVersion);
        Debug.Log("type " + SystemInfo.graphicsDeviceType + " shader level " + SystemInfo.graphicsShaderLevel + " multithreaded " + SystemInfo.graphicsMultiThreaded);
        Debug.Log("memory " + SystemInfo.graphicsMemorySize + " max texture " + SystemInfo.maxTextureSize + " npot " + SystemInfo.npotSupport +
                  " ids " + SystemInfo.graphicsDeviceVendorID + " " + SystemInfo.graphicsDeviceID);
        Debug.Log("render textures " + SystemInfo.supportsRenderTextures + " targets " + SystemInfo.supportedRenderTargetCount +
                  " shadows " + SystemInfo.supportsShadows + " raw depth " + SystemInfo.supportsRawShadowDepthSampling +
                  " cube " + SystemInfo.supportsRenderToCubemap + " effects " + SystemInfo.supportsImageEffects);
        Debug.Log("3D " + SystemInfo.supports3DTextures + " compute " + SystemInfo.supportsComputeShaders + " instancing " + SystemInfo.supportsInstancing +
                  " sparse " + SystemInfo.supportsSparseTextures + " stencil " + SystemInfo.supportsStencil);
        // ARGB32, Depth, ARGBHalf and ARGBFloat render on every OpenGL 4.5 core device; 21 is the last format.
        int[] renderTextureFormats = { -1, 0, 1, 2, 11, 21, 22 };
        foreach (int format in renderTextureFormats)
            Debug.Log("render texture format " + format + ": " + Answer(() => SystemInfo.SupportsRenderTextureFormat(format)));
        // Alpha8, RGB24, RGBA32 and RGBAFloat sample on every such device; 61 is the last format.
        int[] textureFormats = { 0, 1, 3, 4, 20, 61, 62 };
        foreach (int format in textureFormats)
            Debug.Log("texture format " + format + ": " + Answer(() => SystemInfo.SupportsTextureFormat(format)));
        Application.Quit();
    }
}
