namespace TolvaEngine.Networking
{
    // The game's high-level networking assembly: the engine calls its static update once a frame
    // while the transport runs. The overload with a parameter is never the one called.
    public class NetworkIdentity
    {
        public static int Updates { get; private set; }
        public static int WrongCalls { get; private set; }

        static void QNetStaticUpdate(int unused) { WrongCalls++; }

        static void QNetStaticUpdate() { Updates++; }
    }
}
