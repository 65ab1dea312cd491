using System;
using System.Diagnostics;
using System.Text;

namespace TolvaEngine
{
    // Managed stack traces as the engine's log shows them.
    public static class StackTraceUtility
    {
        static string projectFolder = "";

        // The folder paths in traces are shown relative to.
        static void SetProjectFolder(string folder)
        {
            projectFolder = folder == null ? "" : folder.Replace('\\', '/');
        }

        internal static string GetProjectFolder()
        {
            return projectFolder;
        }

        // The calling thread's managed stack, innermost frame first, without this method's frame.
        public static string ExtractStackTrace()
        {
            return FormatTrace(new StackTrace(1, true));
        }

        static string FormatTrace(StackTrace trace)
        {
            var text = new StringBuilder();
            for (int i = 0; i < trace.FrameCount; ++i)
            {
                StackFrame frame = trace.GetFrame(i);
                var method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type != null)
                {
                    text.Append(type.FullName);
                    text.Append(':');
                }
                text.Append(method.Name);
                text.Append(" ()");
                string file = frame.GetFileName();
                if (file != null)
                {
                    file = file.Replace('\\', '/');
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder))
                        file = file.Substring(projectFolder.Length);
                    text.Append(" (at ");
                    text.Append(file);
                    text.Append(':');
                    text.Append(frame.GetFileLineNumber());
                    text.Append(')');
                }
                text.Append('\n');
            }
            return text.ToString();
        }
    }
}
