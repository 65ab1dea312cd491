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

        // The calling thread's managed stack, innermost frame first, without this method's frame
        // and the frames of the engine's logging below the code that logged.
        public static string ExtractStackTrace()
        {
            var trace = new StackTrace(1, true);
            int first = 0;
            while (first < trace.FrameCount && IsEngineLoggingFrame(trace.GetFrame(first)))
                ++first;
            return FormatTrace(trace, first);
        }

        static bool IsEngineLoggingFrame(StackFrame frame)
        {
            var method = frame.GetMethod();
            if (method == null)
                return false;
            Type type = method.DeclaringType;
            return type == typeof(Debug) || type == typeof(DebugLogHandler) || type == typeof(StackTraceUtility);
        }

        // The log's text of an exception: "<type>: <message>" (inner exceptions follow on lines of
        // their own) and the frames of the exception and of its inner exceptions.
        static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            var exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an object that is not an exception");

            var messageText = new StringBuilder();
            var traceText = new StringBuilder();
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                if (current != exception)
                    messageText.Append(" ---> ");
                messageText.Append(current.GetType().Name);
                if (!string.IsNullOrEmpty(current.Message))
                {
                    messageText.Append(": ");
                    messageText.Append(current.Message);
                }
            }
            // Innermost exception's frames first: that is where the fault happened.
            var chain = new System.Collections.Generic.List<Exception>();
            for (Exception current = exception; current != null; current = current.InnerException)
                chain.Insert(0, current);
            foreach (Exception current in chain)
            {
                if (current != chain[0])
                    traceText.Append("Rethrow as " + current.GetType().Name + ": " + current.Message + "\n");
                traceText.Append(FormatTrace(new StackTrace(current, true), 0));
            }
            message = messageText.ToString();
            stackTrace = traceText.ToString();
        }

        // The trace without the frames of the engine's own logging and trace code when asked to
        // strip them.
        static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return string.Empty;
            if (!stripEngineInternalInformation)
                return oldString;
            var result = new StringBuilder(oldString.Length);
            foreach (string line in oldString.Split('\n'))
            {
                if (line.Length == 0)
                    continue;
                if (line.StartsWith("TolvaEngine.StackTraceUtility:") || line.StartsWith("TolvaEngine.Debug:") || line.StartsWith("TolvaEngine.DebugLogHandler:"))
                    continue;
                result.Append(line);
                result.Append('\n');
            }
            return result.ToString();
        }

        static string FormatTrace(StackTrace trace, int firstFrame)
        {
            var text = new StringBuilder();
            for (int i = firstFrame; i < trace.FrameCount; ++i)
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
