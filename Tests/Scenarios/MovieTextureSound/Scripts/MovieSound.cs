using System.Globalization;
using TolvaEngine;

// Plays a looping movie with its sound from the game object's source, and once the sound has
// played a while looks for it in the listener's spectrum each frame.
public class MovieSound : MonoBehaviour
{
    public MovieTexture movie;
    double m_Start;

    void Start()
    {
        AudioClip clip = movie.audioClip;
        Debug.Log("MovieSound: clip " + clip.name + ", " + clip.channels + " channel, " + clip.frequency + " Hz");
        AudioSource source = GetComponent<AudioSource>();
        source.clip = clip;
        source.Play();
        movie.Play();
        m_Start = AudioSettings.dspTime;
        Debug.Log("MovieSound: playing " + movie.isPlaying + " " + source.isPlaying);
    }

    // Each frame from 0.5 s of sound on, until the tone shows (or 30 s have passed).
    void Update()
    {
        if (AudioSettings.dspTime - m_Start < 0.5)
            return;
        // 1024 bins of 44100 / 2048 Hz: the movie's 1378.125 Hz tone sits on bin 64.
        float[] bins = AudioListener.GetSpectrumData(1024, 0, FFTWindow.BlackmanHarris);
        int peak = 0;
        for (int i = 1; i < bins.Length; ++i)
            if (bins[i] > bins[peak]) peak = i;
        bool heard = peak == 64 && System.Math.Abs(bins[peak] - 0.5f) < 0.1f;
        if (!heard && Time.realtimeSinceStartup < 30f)
            return;
        Debug.Log("MovieSound: spectrum peak at bin " + peak + ", near 0.5 " + (System.Math.Abs(bins[peak] - 0.5f) < 0.1f) + ", still playing " +
                  movie.isPlaying);
        Application.Quit();
    }
}
