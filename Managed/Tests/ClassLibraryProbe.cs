using System;
using System.Globalization;
using System.IO;

namespace TolvaTests
{
    // Class-library calls a game makes that reach the runtime's own native libraries.
    public static class ClassLibraryProbe
    {
        public static string FormatNumbers()
        {
            return "float " + 1.5f + " double " + 2.25 + " fixed " + (1.0 / 3.0).ToString("F3", CultureInfo.InvariantCulture) +
                   " parsed " + float.Parse("0.125", CultureInfo.InvariantCulture).ToString(CultureInfo.InvariantCulture);
        }

        public static string FormatDate()
        {
            return new DateTime(2024, 2, 29, 13, 5, 9).ToString("yyyy-MM-dd HH:mm:ss ddd", CultureInfo.InvariantCulture);
        }

        // Writes, reads back and deletes a file in the folder, and lists what remains of it.
        public static string RoundTripFile(string folder)
        {
            string path = Path.Combine(folder, "probe.txt");
            File.WriteAllText(path, "saved 0.5");
            string text = File.ReadAllText(path);
            long length = new FileInfo(path).Length;
            File.Delete(path);
            return text + " " + length + " " + File.Exists(path) + " " + Directory.Exists(folder);
        }

        public static string ReadEnvironment(string name)
        {
            return Environment.GetEnvironmentVariable(name) + " " + Environment.CurrentDirectory;
        }
    }
}

namespace TolvaTests
{
    // Managed threads that allocate and collect at once; each checks that what it holds survives.
    public static class CollectorProbe
    {
        static int lastIntact;

        // The number of threads of the last run that found everything they held.
        public static int LastIntactThreads()
        {
            return lastIntact;
        }

        public static void CollectFromThreads(int threadCount, int rounds)
        {
            var threads = new System.Threading.Thread[threadCount];
            int intact = 0;
            for (int t = 0; t < threadCount; ++t)
            {
                int index = t;
                threads[t] = new System.Threading.Thread(() =>
                {
                    bool ok = true;
                    for (int r = 0; r < rounds; ++r)
                    {
                        var held = new System.Collections.Generic.List<string>();
                        for (int i = 0; i < 200; ++i)
                            held.Add("thread " + index + " item " + i);
                        System.GC.Collect();
                        for (int i = 0; i < 200; ++i)
                            ok = ok && held[i] == "thread " + index + " item " + i;
                    }
                    if (ok)
                        System.Threading.Interlocked.Increment(ref intact);
                });
                threads[t].Start();
            }
            foreach (var thread in threads)
                thread.Join();
            lastIntact = intact;
        }
    }
}
