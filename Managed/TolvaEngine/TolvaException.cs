using System;

namespace TolvaEngine
{
    // The exception the engine raises for misuse of its own API.
    [Serializable]
    public class TolvaException : SystemException
    {
        public TolvaException() : base("A Tolva Runtime exception occured!") {}
        public TolvaException(string message) : base(message) {}
        public TolvaException(string message, Exception innerException) : base(message, innerException) {}
    }
}
