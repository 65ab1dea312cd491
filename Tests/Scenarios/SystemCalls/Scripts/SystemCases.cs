using System;
using System.IO;
using System.Reflection;
using System.Text.RegularExpressions;
using TolvaEngine;

// The machine facts, the null device's capabilities, crash reports and the cursor as a script
// reaches them. The machine's own answers are read here from the system's files to compare.
public class SystemCases : MonoBehaviour
{
    static string Raised(Func<bool> call)
    {
        try { return "answers " + call(); }
        catch (Exception e) { return e.GetType().Name + " [" + e.Message + "]"; }
    }

    static string CpuInfoModelName()
    {
        foreach (string line in File.ReadAllLines("/proc/cpuinfo"))
        {
            if (!line.StartsWith("model name"))
                continue;
            int colon = line.IndexOf(':');
            return Regex.Replace(line.Substring(colon + 1).Trim(), @"\s+", " ");
        }
        return "Unknown";
    }

    // The distribution's name, no service pack, the kernel release's numbers and the 64-bit mark.
    static string ExpectedOperatingSystem()
    {
        string name = null, fallback = null;
        foreach (string line in File.ReadAllLines("/etc/os-release"))
        {
            if (line.StartsWith("PRETTY_NAME="))
                name = line.Substring(12).Trim('"');
            else if (line.StartsWith("NAME="))
                fallback = line.Substring(5).Trim('"');
        }
        Match kernel = Regex.Match(File.ReadAllText("/proc/sys/kernel/osrelease"), @"^(\d+)(?:\.(\d+))?(?:\.(\d+))?");
        string numbers = kernel.Groups[1].Value + "." + (kernel.Groups[2].Success ? kernel.Groups[2].Value : "0") + "." +
                         (kernel.Groups[3].Success ? kernel.Groups[3].Value : "0");
        return (name ?? fallback ?? "Linux") + "  (" + numbers + ")" + (Environment.Is64BitOperatingSystem ? " 64bit" : "");
    }

    void Start()
    {
        string processor = SystemInfo.processorType;
        Debug.Log("processor matches /proc/cpuinfo " + (processor == CpuInfoModelName()));
        int listedProcessors = 0;
        foreach (string line in File.ReadAllLines("/proc/cpuinfo"))
            if (Regex.IsMatch(line, @"^processor\s*:"))
                ++listedProcessors;
        Debug.Log("processor count matches " + (SystemInfo.processorCount == listedProcessors));
        Debug.Log("device name matches " + (SystemInfo.deviceName == Environment.MachineName));
        Debug.Log("device model matches " + (SystemInfo.deviceModel == processor + " (" + SystemInfo.systemMemorySize + " MB)") +
                  " memory positive " + (SystemInfo.systemMemorySize > 0));
        string id = SystemInfo.deviceUniqueIdentifier;
        Debug.Log("device id " + Regex.IsMatch(id, "^[0-9a-f]{40}$") + " stable " + (id == SystemInfo.deviceUniqueIdentifier));
        Debug.Log("operating system matches /etc/os-release and the kernel " + (SystemInfo.operatingSystem == ExpectedOperatingSystem()));
        Debug.Log("operating system " + SystemInfo.operatingSystem);
        Debug.Log("frequency non-negative " + (SystemInfo.processorFrequency >= 0));

        Debug.Log("device " + SystemInfo.graphicsDeviceName + " / " + SystemInfo.graphicsDeviceVendor + " / " + SystemInfo.graphicsDeviceVersion +
                  " type " + SystemInfo.graphicsDeviceType + " ids " + SystemInfo.graphicsDeviceID + " " + SystemInfo.graphicsDeviceVendorID);
        Debug.Log("memory " + SystemInfo.graphicsMemorySize + " shader level " + SystemInfo.graphicsShaderLevel + " max texture " + SystemInfo.maxTextureSize +
                  " npot " + SystemInfo.npotSupport + " multithreaded " + SystemInfo.graphicsMultiThreaded);
        Debug.Log("render textures " + SystemInfo.supportsRenderTextures + " targets " + SystemInfo.supportedRenderTargetCount +
                  " shadows " + SystemInfo.supportsShadows + " raw depth " + SystemInfo.supportsRawShadowDepthSampling +
                  " cube " + SystemInfo.supportsRenderToCubemap + " effects " + SystemInfo.supportsImageEffects);
        Debug.Log("3D " + SystemInfo.supports3DTextures + " compute " + SystemInfo.supportsComputeShaders + " instancing " + SystemInfo.supportsInstancing +
                  " sparse " + SystemInfo.supportsSparseTextures + " stencil " + SystemInfo.supportsStencil);
        Debug.Log("sensors " + SystemInfo.supportsAccelerometer + " " + SystemInfo.supportsGyroscope + " " + SystemInfo.supportsLocationService +
                  " " + SystemInfo.supportsVibration + " device type " + SystemInfo.deviceType);

        int[] renderTextureFormats = { 0, 21, 22, -1 };
        foreach (int format in renderTextureFormats)
            Debug.Log("render texture format " + format + ": " + Raised(() => SystemInfo.SupportsRenderTextureFormat(format)));
        int[] textureFormats = { 0, 1, 4, 61, 62, -1 };
        foreach (int format in textureFormats)
            Debug.Log("texture format " + format + ": " + Raised(() => SystemInfo.SupportsTextureFormat(format)));

        MethodInfo remove = typeof(CrashReport).GetMethod("RemoveReport", BindingFlags.NonPublic | BindingFlags.Static);
        MethodInfo data = typeof(CrashReport).GetMethod("GetReportData", BindingFlags.NonPublic | BindingFlags.Static);
        object[] outputs = { "any", 5.0, "stale" };
        data.Invoke(null, outputs);
        Debug.Log("crash reports " + CrashReport.reports.Length + " last " + (CrashReport.lastReport == null) +
                  " remove " + remove.Invoke(null, new object[] { "any" }) + " data " + outputs[1] + " [" + outputs[2] + "]");

        Debug.Log("cursor " + Cursor.visible + " " + Cursor.lockState);
        Cursor.visible = false;
        Debug.Log("cursor hidden " + Cursor.visible);
        Cursor.visible = true;
        CursorLockMode[] modes = { CursorLockMode.Locked, CursorLockMode.Confined, CursorLockMode.None };
        foreach (CursorLockMode mode in modes)
        {
            Cursor.lockState = mode;
            Debug.Log("cursor lock " + mode + " reads " + Cursor.lockState);
        }
        Texture2D arrow = new Texture2D(32, 32);
        Cursor.SetCursor(arrow, new Vector2 { x = 1, y = 2 }, CursorMode.Auto);
        Cursor.SetCursor(arrow, new Vector2 { x = 1, y = 2 }, CursorMode.ForceSoftware);
        TolvaEngine.Object.DestroyImmediate(arrow);
        Cursor.SetCursor(arrow, new Vector2 { x = 1, y = 2 }, CursorMode.ForceSoftware);
        Debug.Log("cursor from a texture, then from a destroyed one");
        Cursor.SetCursor(null, new Vector2 { x = 3, y = 4 }, CursorMode.Auto);
        Debug.Log("default cursor restored");
        Application.Quit();
    }
}
