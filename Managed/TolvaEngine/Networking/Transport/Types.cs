namespace TolvaEngine.Networking.Types
{
    // The identities of relayed connections: a network (a match) on the relay server, a
    // participant of it, and a node (slot) within the network.
    public enum NetworkID : ulong { Invalid = ulong.MaxValue }
    public enum SourceID : ulong { Invalid = ulong.MaxValue }
    public enum NodeID : ushort { Invalid = 0 }
}
