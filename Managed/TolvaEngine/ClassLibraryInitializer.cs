namespace TolvaEngine
{
    // Runs once after the engine's assembly is loaded, before any script runs.
    internal static class ClassLibraryInitializer
    {
        internal static bool initialized;

        static void Init()
        {
            TolvaLogWriter.Init();
            initialized = true;
        }
    }
}
