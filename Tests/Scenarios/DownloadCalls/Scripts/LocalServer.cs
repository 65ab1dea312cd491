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
//   otherwise   404 Not Found
public class LocalServer
{
    readonly TcpListener m_Listener = new TcpListener(IPAddress.Loopback, 0);
    readonly string m_Folder;
    readonly Thread m_Thread;

    public LocalServer(string folder)
    {
        m_Folder = folder;
        m_Listener.Start();
        m_Thread = new Thread(Serve);
        m_Thread.IsBackground = true;
        m_Thread.Start();
    }

    public string Url { get { return "http://127.0.0.1:" + ((IPEndPoint)m_Listener.LocalEndpoint).Port; } }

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

    void Answer(NetworkStream stream)
    {
        string path = ReadLine(stream).Split(' ')[1];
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
