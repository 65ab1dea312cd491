using System;
using System.IO;
using System.Runtime.InteropServices;
using TolvaEngine;

// The download cache as a script reaches it: its figures and switches, and cleaning a cache
// folder by name, which deletes only a direct child of the cache root.
public class CachingCases : MonoBehaviour
{
    // The C library's own call: no child process to wait for.
    [DllImport("libc.so.6", SetLastError = true)]
    static extern int symlink(string target, string link);

    static string MakeFolderWithFile(string folder)
    {
        Directory.CreateDirectory(folder);
        File.WriteAllText(Path.Combine(folder, "payload"), "kept unless cleaned");
        return folder;
    }

    void Start()
    {
        string userData = Path.Combine(Environment.GetEnvironmentVariable("XDG_DATA_HOME"), "Tolva");
        string root = Path.Combine(userData, "Caches");
        Debug.Log("ready " + Caching.ready + " enabled " + Caching.enabled + " compression " + Caching.compressionEnabled);

        Caching.expirationDelay = 12960001;
        Debug.Log("expiration above the limit " + Caching.expirationDelay);
        Caching.expirationDelay = 100;
        Debug.Log("expiration " + Caching.expirationDelay);

        Caching.maximumAvailableDiskSpace = 1000;
        Debug.Log("space maximum " + Caching.maximumAvailableDiskSpace + " free " + Caching.spaceFree + " " + Caching.spaceAvailable +
                  " used " + Caching.spaceOccupied + " " + Caching.spaceUsed);
        Caching.maximumAvailableDiskSpace = 0;
        Debug.Log("no room: free " + Caching.spaceFree);

        Caching.enabled = false;
        Caching.compressionEnabled = false;
        Debug.Log("switched " + Caching.enabled + " " + Caching.compressionEnabled);

        Hash128 version = new Hash128(1, 2, 3, 4);
        Debug.Log("not cached " + Caching.IsVersionCached("http://example.test/a.bundle", version) + " mark " +
                  Caching.MarkAsUsed("http://example.test/a.bundle", version) + " delete " + Caching.DeleteFromCache("http://example.test/a.bundle") +
                  " version " + Caching.GetVersionFromCache("http://example.test/a.bundle"));

        CacheIndex[] index = Caching.index;
        Debug.Log("index " + index.Length + " " + index[0].name + " " + index[0].bytesUsed + " " + index[0].expires);
        Debug.Log("clean cache " + Caching.CleanCache());

        string outside = MakeFolderWithFile(Path.Combine(userData, "x"));
        string named = MakeFolderWithFile(Path.Combine(root, "Named", "item"));
        if (symlink(outside, Path.Combine(root, "Link")) != 0)
            Debug.LogError("symlink failed: " + Marshal.GetLastWin32Error());
        string[] refused = { "../x", "..", ".", "", "Named/item", "/tmp", "Link" };
        foreach (string name in refused)
            Debug.Log("clean \"" + name + "\" " + Caching.CleanNamedCache(name));
        Debug.Log("outside kept " + File.Exists(Path.Combine(outside, "payload")) + " named kept " + File.Exists(Path.Combine(named, "payload")));
        Debug.Log("clean \"Missing\" " + Caching.CleanNamedCache("Missing"));
        Debug.Log("clean \"Named\" " + Caching.CleanNamedCache("Named") + " gone " + !Directory.Exists(Path.Combine(root, "Named")) +
                  " outside kept " + File.Exists(Path.Combine(outside, "payload")));
        Application.Quit();
    }
}
