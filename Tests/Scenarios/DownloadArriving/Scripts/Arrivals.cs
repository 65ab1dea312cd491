using System;
using System.Collections;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;
using TolvaEngine;

// A download watched while its bytes arrive from a server of the game's own that sends them in
// two parts, each when the game lets it; then sounds downloaded into clips through the typed
// calls.
public class Arrivals : MonoBehaviour
{
    const int kFirstPart = 3000;
    const int kLength = 4000;

    TcpListener m_Listener;
    readonly ManualResetEvent m_SendFirst = new ManualResetEvent(false);
    readonly ManualResetEvent m_SendRest = new ManualResetEvent(false);
    byte[] m_Body;
    byte[] m_Tone;

    string Url { get { return "http://127.0.0.1:" + ((IPEndPoint)m_Listener.LocalEndpoint).Port; } }

    static void Word(MemoryStream stream, int value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            stream.WriteByte((byte)(value >> (8 * i)));
    }

    // 16-bit mono at 11025 Hz, sample i = 100 i - 15000.
    static byte[] Tone()
    {
        MemoryStream wav = new MemoryStream();
        byte[] riff = Encoding.ASCII.GetBytes("RIFF");
        wav.Write(riff, 0, 4);
        Word(wav, 36 + 600, 4);
        byte[] format = Encoding.ASCII.GetBytes("WAVEfmt ");
        wav.Write(format, 0, format.Length);
        Word(wav, 16, 4); Word(wav, 1, 2); Word(wav, 1, 2); Word(wav, 11025, 4); Word(wav, 22050, 4); Word(wav, 2, 2); Word(wav, 16, 2);
        byte[] data = Encoding.ASCII.GetBytes("data");
        wav.Write(data, 0, 4);
        Word(wav, 600, 4);
        for (int i = 0; i < 300; ++i)
            Word(wav, 100 * i - 15000, 2);
        return wav.ToArray();
    }

    static string ReadLine(Stream stream)
    {
        StringBuilder line = new StringBuilder();
        int c;
        while ((c = stream.ReadByte()) >= 0 && c != '\n')
            if (c != '\r')
                line.Append((char)c);
        return line.ToString();
    }

    // Short waits rather than blocking ones: a thread held in a system call can keep the
    // collector from stopping the world.
    static void Await(ManualResetEvent gate)
    {
        while (!gate.WaitOne(100)) {}
    }

    void Serve()
    {
        try
        {
            while (true)
            {
                if (!m_Listener.Server.Poll(100000, SelectMode.SelectRead))
                    continue;
                using (TcpClient client = m_Listener.AcceptTcpClient())
                {
                    NetworkStream stream = client.GetStream();
                    string path = ReadLine(stream).Split(' ')[1];
                    while (ReadLine(stream).Length > 0) {}
                    byte[] body = path == "/held" ? m_Body : m_Tone;
                    byte[] head = Encoding.ASCII.GetBytes("HTTP/1.1 200 OK\r\nContent-Length: " + body.Length + "\r\nConnection: close\r\n\r\n");
                    if (path == "/held")
                    {
                        Await(m_SendFirst);
                        stream.Write(head, 0, head.Length);
                        stream.Write(body, 0, kFirstPart);
                        stream.Flush();
                        Await(m_SendRest);
                        stream.Write(body, kFirstPart, body.Length - kFirstPart);
                    }
                    else
                    {
                        stream.Write(head, 0, head.Length);
                        stream.Write(body, 0, body.Length);
                    }
                }
            }
        }
        catch (Exception) {}
    }

    static string Samples(AudioClip clip)
    {
        float[] data = new float[3];
        clip.GetData(data, 297);
        return clip.channels + " channel(s) " + clip.frequency + " Hz " + clip.samples + " samples, last " +
               data[0].ToString("F6") + " " + data[1].ToString("F6") + " " + data[2].ToString("F6");
    }

    IEnumerator Start()
    {
        m_Body = new byte[kLength];
        for (int i = 0; i < kLength; ++i)
            m_Body[i] = (byte)(i * 7 % 251);
        m_Tone = Tone();
        m_Listener = new TcpListener(IPAddress.Loopback, 0);
        m_Listener.Start();
        Thread server = new Thread(Serve);
        server.IsBackground = true;
        server.Start();

        WWW held = new WWW(Url + "/held");
        Debug.Log("before any byte: done " + held.isDone + " downloaded " + held.bytesDownloaded + " eta unknown " + double.IsPositiveInfinity(held.eta));
        m_SendFirst.Set();
        float deadline = Time.realtimeSinceStartup + 60;
        while ((held.bytesDownloaded < kFirstPart || held.progress < 0.75f) && Time.realtimeSinceStartup < deadline)
            yield return null;
        double eta = held.eta;
        Debug.Log("first part: done " + held.isDone + " downloaded " + held.bytesDownloaded + " progress " + held.progress +
                  " eta known " + (eta > 0 && !double.IsInfinity(eta)));
        m_SendRest.Set();
        yield return held;
        bool same = held.bytes.Length == kLength;
        for (int i = 0; same && i < kLength; ++i)
            same = held.bytes[i] == m_Body[i];
        Debug.Log("arrived: downloaded " + held.bytesDownloaded + " size " + held.size + " same bytes " + same + " progress " + held.progress + " eta " + held.eta);
        Debug.Log("movie texture " + (held.movie is MovieTexture));
        held.Dispose();

        WWW tone = new WWW(Url + "/tone.wav");
        yield return tone;
        Debug.Log("audioClip " + Samples(tone.audioClip));
        WWW untyped = new WWW(Url + "/tone");
        yield return untyped;
        Debug.Log("typed WAV " + Samples(untyped.GetAudioClip(false, false, AudioType.WAV)));
        Debug.Log("untyped " + (untyped.GetAudioClip(false) == null));
        Application.Quit();
    }
}
