using System.IO;
using TolvaEngine;

// Writes a small 16-bit mono WAV file (sample i is 100 i - 15000), downloads it through a file
// URL and reads the clip the download becomes; then asks for clips the downloads cannot give.
public class ClipDownload : MonoBehaviour
{
    WWW m_Download;

    static void Word(BinaryWriter writer, int value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            writer.Write((byte)(value >> (8 * i)));
    }

    void Start()
    {
        string path = Path.Combine(Application.persistentDataPath, "Tone.wav");
        using (BinaryWriter writer = new BinaryWriter(File.Create(path)))
        {
            writer.Write(System.Text.Encoding.ASCII.GetBytes("RIFF"));
            Word(writer, 36 + 600, 4);
            writer.Write(System.Text.Encoding.ASCII.GetBytes("WAVEfmt "));
            Word(writer, 16, 4);
            Word(writer, 1, 2);
            Word(writer, 1, 2);
            Word(writer, 11025, 4);
            Word(writer, 22050, 4);
            Word(writer, 2, 2);
            Word(writer, 16, 2);
            writer.Write(System.Text.Encoding.ASCII.GetBytes("data"));
            Word(writer, 600, 4);
            for (int i = 0; i < 300; ++i)
                Word(writer, 100 * i - 15000, 2);
        }
        m_Download = new WWW("file://" + path);
    }

    void Update()
    {
        if (!m_Download.isDone)
            return;
        AudioClip clip = (AudioClip)m_Download.GetAudioClip(false, false, 0);
        Debug.Log("clip " + clip.channels + " channel(s) " + clip.frequency + " Hz " + clip.samples + " samples ready " + clip.isReadyToPlay);
        float[] data = new float[3];
        clip.GetData(data, 297);
        Debug.Log("last samples " + data[0].ToString("F6") + " " + data[1].ToString("F6") + " " + data[2].ToString("F6"));
        Debug.Log("mp3 clip " + (m_Download.GetAudioClip(false, false, 13) == null));
        Debug.Log("streamed tracker clip " + (m_Download.GetAudioClip(false, true, 21) == null));
        Application.Quit();
    }
}
