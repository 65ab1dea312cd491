using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A crash report kept from an earlier run; this player keeps none for scripts.
    public sealed class CrashReport
    {
        public readonly DateTime time;
        public readonly string text;

        CrashReport(string id, DateTime time, string text)
        {
            this.id = id;
            this.time = time;
            this.text = text;
        }

        readonly string id;

        public static CrashReport[] reports
        {
            get
            {
                string[] ids = GetReports();
                CrashReport[] result = new CrashReport[ids.Length];
                for (int i = 0; i < ids.Length; ++i)
                {
                    double seconds;
                    string message;
                    GetReportData(ids[i], out seconds, out message);
                    result[i] = new CrashReport(ids[i], new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).AddSeconds(seconds), message);
                }
                return result;
            }
        }

        public static CrashReport lastReport
        {
            get
            {
                CrashReport[] all = reports;
                return all.Length == 0 ? null : all[all.Length - 1];
            }
        }

        public void Remove()
        {
            RemoveReport(id);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string[] GetReports();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetReportData(string id, out double secondsSinceUnixEpoch, out string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool RemoveReport(string id);
    }
}
