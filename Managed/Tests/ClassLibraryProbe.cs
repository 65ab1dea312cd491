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
