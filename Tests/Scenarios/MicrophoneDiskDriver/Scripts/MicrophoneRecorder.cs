using System.Globalization;
using System.Reflection;
using TolvaEngine;

// Without the user's authorisation no microphone is listed and none records. Once the user has
// said yes (this player shows no dialog: the script gives the answer the dialog would), it records
// a second at 8000 Hz from the first microphone and, once half of it is in, reads the clip back.
public class MicrophoneRecorder : MonoBehaviour
{
    AudioClip m_Clip;

    void Start()
    {
        Debug.Log("MicrophoneRecorder: unauthorised devices " + Microphone.devices.Length + ", clip " + (Microphone.Start(null, false, 1, 8000) != null));
        Application.RequestUserAuthorization(UserAuthorization.Microphone);
        typeof(Application).GetMethod("ReplyToUserAuthorizationRequest", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, new object[] {true, false});
        Debug.Log("MicrophoneRecorder: devices " + Microphone.devices.Length);
        int low, high;
        Microphone.GetDeviceCaps(null, out low, out high);
        Debug.Log("MicrophoneRecorder: " + low + ".." + high + " Hz");
        Debug.Log("MicrophoneRecorder: refused " + (Microphone.Start(null, false, 0, 8000) == null));
        Debug.Log("MicrophoneRecorder: too long refused " + (Microphone.Start(null, false, 600000, 48000) == null));
        m_Clip = Microphone.Start("no such device", false, 1, 8000);
        Debug.Log("MicrophoneRecorder: clip " + m_Clip.name + ", " + m_Clip.channels + " channel, " + m_Clip.frequency + " Hz, " + m_Clip.samples +
                  " samples, recording " + Microphone.IsRecording(null));
    }

    void Update()
    {
        if (m_Clip == null)
        {
            Application.Quit();
            return;
        }
        if (Microphone.GetPosition(null) < 4000 && Time.realtimeSinceStartup < 30f)
            return;
        float[] samples = new float[8000];
        m_Clip.GetData(samples, 0);
        bool steady = true;
        for (int i = 0; i < 3900; ++i)
            steady &= samples[i] == 0.25f;
        Debug.Log("MicrophoneRecorder: first " + samples[0].ToString("0.000", CultureInfo.InvariantCulture) + ", the file's 4000 samples steady " +
                  steady);
        // The position is the main thread's: another thread reads 0.
        int fromWorker = -1;
        System.Threading.Thread worker = new System.Threading.Thread(() => fromWorker = Microphone.GetPosition(null));
        worker.Start();
        Debug.Log("MicrophoneRecorder: position on a worker thread " + (worker.Join(10000) ? fromWorker.ToString() : "not done"));
        Microphone.End(null);
        Debug.Log("MicrophoneRecorder: recording after the end " + Microphone.IsRecording(null));
        Application.Quit();
    }
}
