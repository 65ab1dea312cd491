using System;
using System.Collections.Generic;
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

    static string FirstLine(string path)
    {
        try { using (StreamReader reader = new StreamReader(path)) return reader.ReadLine() ?? ""; }
        catch (Exception) { return ""; }
    }

    static string UnitSerialPage(string path)
    {
        try
        {
            byte[] page = File.ReadAllBytes(path);
            if (page.Length <= 4)
                return "";
            string serial = System.Text.Encoding.ASCII.GetString(page, 4, Math.Min(page.Length - 4, page[3]));
            int end = serial.IndexOf('\0');
            return end < 0 ? serial : serial.Substring(0, end);
        }
        catch (Exception) { return ""; }
    }

    static string Joined(List<string> values)
    {
        List<string> kept = new List<string>();
        foreach (string value in values)
            if (value.Trim(' ', '\t') != "")
                kept.Add(value.Trim(' ', '\t'));
        kept.Sort(string.CompareOrdinal);
        return string.Join("", kept.ToArray());
    }

    // The machine's serial numbers as the device id is made of them: board, BIOS, the hardware
    // disks, then the system's machine id; empty when there are no hardware serials.
    static string MachineSerials()
    {
        List<string> disks = new List<string>();
        foreach (string disk in Directory.GetDirectories("/sys/block"))
        {
            if (!Directory.Exists(disk + "/device"))
                continue;
            string serial = FirstLine(disk + "/serial");
            if (serial == "")
                serial = FirstLine(disk + "/device/serial");
            if (serial == "")
                serial = UnitSerialPage(disk + "/device/vpd_pg80");
            disks.Add(serial);
        }
        string text = Joined(new List<string> { FirstLine("/sys/class/dmi/id/board_serial") }) +
                      Joined(new List<string> { FirstLine("/sys/class/dmi/id/product_serial") }) + Joined(disks);
        return text == "" ? "" : text + Joined(new List<string> { FirstLine("/etc/machine-id") });
    }

    static string Sha1(string text)
    {
        byte[] digest = System.Security.Cryptography.SHA1.Create().ComputeHash(System.Text.Encoding.UTF8.GetBytes(text));
        return BitConverter.ToString(digest).Replace("-", "").ToLowerInvariant();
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
        string serials = MachineSerials();
        Debug.Log("device id from this machine's serials " + (serials == "" ? "none here" : (id == Sha1(serials)).ToString()));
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
