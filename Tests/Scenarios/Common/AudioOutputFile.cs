using System;
using System.IO;
using TolvaEngine;

namespace ScenarioKit
{
// Watches the file an audio output writes, named by the environment variable "variable", and
// says what it found ("AudioOutputFile: ..."): the format of a WAVE file's header once it is
// there, then that frames follow it once "bytesAfterHeader" more bytes were written; or, after
// "seconds" of waiting, that there is no such file or how long it is. Then it quits.
public class AudioOutputFile : MonoBehaviour
{
    public string variable = "TOLVA_AUDIO_CAPTURE";
    public bool wave = true;
    public int bytesAfterHeader = 4096;
    public float seconds = 20f;
    bool m_HeaderLogged;

    static byte[] ReadShared(string path)
    {
        using (FileStream stream = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite))
        {
            byte[] bytes = new byte[stream.Length];
            int got = 0;
            for (int read; got < bytes.Length && (read = stream.Read(bytes, got, bytes.Length - got)) > 0;)
                got += read;
            return bytes;
        }
    }

    static string Format(byte[] bytes)
    {
        return System.Text.Encoding.ASCII.GetString(bytes, 0, 4) + "/" + System.Text.Encoding.ASCII.GetString(bytes, 8, 4) + " tag " +
               BitConverter.ToInt16(bytes, 20) + " " + BitConverter.ToInt32(bytes, 24) + " Hz, " + BitConverter.ToInt16(bytes, 22) +
               " channel(s), " + BitConverter.ToInt16(bytes, 34) + " bits";
    }

    void Update()
    {
        string path = Environment.GetEnvironmentVariable(variable);
        bool exists = !string.IsNullOrEmpty(path) && File.Exists(path);
        byte[] bytes = exists ? ReadShared(path) : new byte[0];
        int header = wave ? 44 : 0;
        if (wave && !m_HeaderLogged && bytes.Length >= header)
        {
            m_HeaderLogged = true;
            TaggedLog.Log("AudioOutputFile", Format(bytes));
        }
        if (exists && bytes.Length >= header + bytesAfterHeader)
        {
            TaggedLog.Log("AudioOutputFile", "frames follow");
            Application.Quit();
        }
        else if (Time.realtimeSinceStartup > seconds)
        {
            TaggedLog.Log("AudioOutputFile", exists ? bytes.Length + " bytes" : "no file");
            Application.Quit();
        }
    }
}
}
