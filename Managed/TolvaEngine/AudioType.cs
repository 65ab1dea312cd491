namespace TolvaEngine
{
    // The kind of sound data a downloaded clip holds (WWW.GetAudioClip); UNKNOWN goes by the
    // URL's file extension.
    public enum AudioType
    {
        UNKNOWN = 0,
        IT = 10,
        MOD = 12,
        MPEG = 13,
        OGGVORBIS = 14,
        S3M = 17,
        WAV = 20,
        XM = 21,
    }
}
