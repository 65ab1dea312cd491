using System;
using System.Collections.Generic;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Text;
using System.Threading;

// A small HTTP server on the loopback interface for the downloads to reach: one request a
// connection, answered by path.
//   /echo       200, the request's header lines as the body
//   /post       200, "posted <n>: <body>"
//   /slow       200, "late", half a second later
//   /file/<f>   200, the bytes of the file <f> of the folder it serves, while it serves files
//   a path given to Provide   200, the bytes given
//   otherwise   404 Not Found
// A query ("?...") does not change what a path is answered with. Requests are counted by path.
public class LocalServer
{
    readonly TcpListener m_Listener;
    readonly string m_Folder;
    readonly Thread m_Thread;
    readonly Dictionary<string, byte[]> m_Answers = new Dictionary<string, byte[]>();
    readonly Dictionary<string, int> m_Requests = new Dictionary<string, int>();

    // On a port the system picks, or on the port given (0: the system picks).
    public LocalServer(string folder, int port = 0)
    {
        m_Folder = folder;
        m_Listener = new TcpListener(IPAddress.Loopback, port);
        m_Listener.Server.SetSocketOption(SocketOptionLevel.Socket, SocketOptionName.ReuseAddress, true);
        m_Listener.Start();
        m_Thread = new Thread(Serve);
        m_Thread.IsBackground = true;
        m_Thread.Start();
    }

    // On a port below the system's range for outgoing connections, which no other program is
    // handed without asking for it, so that a later run of the game can serve on it again.
    public static LocalServer OnSteadyPort(string folder)
    {
        System.Random random = new System.Random();
        for (int attempt = 0; ; ++attempt)
        {
            try { return new LocalServer(folder, random.Next(20000, 32000)); }
            catch (SocketException) { if (attempt == 50) throw; }
        }
    }

    public int Port { get { return ((IPEndPoint)m_Listener.LocalEndpoint).Port; } }
    public string Url { get { return "http://127.0.0.1:" + Port; } }

    public void Provide(string path, byte[] body)
    {
        lock (m_Answers) m_Answers[path] = body;
    }

    // The requests of the path so far.
    public int Requests(string path)
    {
        lock (m_Requests) { int count; return m_Requests.TryGetValue(path, out count) ? count : 0; }
    }

    // Whether /file/ requests are answered; when not, they find nothing.
    public volatile bool ServesFiles = true;

    void Serve()
    {
        try
        {
            while (true)
            {
                // Short waits for a client rather than one blocking accept: a thread held in a
                // system call that long can keep the collector from stopping the world.
                if (!m_Listener.Server.Poll(100000, SelectMode.SelectRead))
                    continue;
                using (TcpClient client = m_Listener.AcceptTcpClient())
                {
                    // A client that went away early (a download stopped, perhaps before it asked
                    // anything) ends only its own answer.
                    try { Answer(client.GetStream()); }
                    catch (Exception) {}
                }
            }
        }
        catch (SocketException) {}
        catch (ObjectDisposedException) {}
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

    bool TryAnswer(string path, out byte[] body)
    {
        lock (m_Answers) return m_Answers.TryGetValue(path, out body);
    }

    void Answer(NetworkStream stream)
    {
        string path = ReadLine(stream).Split(' ')[1].Split('?')[0];
        lock (m_Requests) { int count; m_Requests.TryGetValue(path, out count); m_Requests[path] = count + 1; }
        List<string> headers = new List<string>();
        int length = 0;
        for (string line = ReadLine(stream); line.Length > 0; line = ReadLine(stream))
        {
            headers.Add(line);
            if (line.StartsWith("Content-Length:", StringComparison.OrdinalIgnoreCase))
                length = int.Parse(line.Substring(15).Trim());
        }
        byte[] body = new byte[length];
        for (int read = 0; read < length; )
            read += stream.Read(body, read, length - read);

        string status = "200 OK";
        byte[] answer;
        if (path == "/echo")
            answer = Encoding.UTF8.GetBytes(string.Join("\n", headers.ToArray()));
        else if (path == "/post")
            answer = Encoding.UTF8.GetBytes("posted " + length + ": " + Encoding.UTF8.GetString(body));
        else if (path == "/slow")
        {
            // Answers late, so that the download is still running when it is looked at.
            Thread.Sleep(500);
            answer = Encoding.UTF8.GetBytes("late");
        }
        else if (TryAnswer(path, out answer)) {}
        else if (ServesFiles && path.StartsWith("/file/"))
            answer = File.ReadAllBytes(Path.Combine(m_Folder, path.Substring(6)));
        else
        {
            status = "404 Not Found";
            answer = Encoding.UTF8.GetBytes("nothing here");
        }
        byte[] head = Encoding.ASCII.GetBytes("HTTP/1.1 " + status + "\r\nContent-Length: " + answer.Length +
                                              "\r\nX-Served-By: LocalServer\r\nConnection: close\r\n\r\n");
        stream.Write(head, 0, head.Length);
        stream.Write(answer, 0, answer.Length);
    }
}
