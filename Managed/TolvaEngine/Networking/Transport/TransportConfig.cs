using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine.Networking
{
    // How a channel delivers its messages.
    public enum QosType
    {
        Unreliable = 0,
        UnreliableFragmented = 1,
        UnreliableSequenced = 2,
        Reliable = 3,
        ReliableFragmented = 4,
        ReliableSequenced = 5,
        StateUpdate = 6,
        ReliableStateUpdate = 7,
        AllCostDelivery = 8,
    }

    public enum NetworkEventType
    {
        DataEvent = 0,
        ConnectEvent = 1,
        DisconnectEvent = 2,
        Nothing = 3,
        BroadcastEvent = 4,
    }

    // The error byte of every transport operation.
    public enum NetworkError
    {
        Ok = 0,
        WrongHost = 1,
        WrongConnection = 2,
        WrongChannel = 3,
        NoResources = 4,
        BadMessage = 5,
        Timeout = 6,
        MessageToLong = 7,
        WrongOperation = 8,
        VersionMismatch = 9,
        CRCMismatch = 10,
    }

    // One kind of connection: its packet sizes and its channels, in channel-id order.
    [Serializable]
    public class ConnectionConfig
    {
        const int kMinPacketSize = 28;
        ushort m_PacketSize = 1500;
        readonly List<QosType> m_Channels = new List<QosType>();

        public ushort PacketSize
        {
            get { return m_PacketSize; }
            set
            {
                if (value < kMinPacketSize)
                    throw new ArgumentOutOfRangeException("value", "PacketSize should be at least " + kMinPacketSize);
                m_PacketSize = value;
            }
        }
        public ushort FragmentSize = 500;

        public int ChannelCount { get { return m_Channels.Count; } }
        public List<QosType> Channels { get { return m_Channels; } }

        // The new channel's id.
        public byte AddChannel(QosType value)
        {
            if (m_Channels.Count >= 254)
                throw new ArgumentOutOfRangeException("value", "A connection has at most 254 channels");
            m_Channels.Add(value);
            return (byte)(m_Channels.Count - 1);
        }

        public QosType GetChannel(byte idx)
        {
            if (idx >= m_Channels.Count)
                throw new ArgumentOutOfRangeException("idx", "requested channel greater than channel size");
            return m_Channels[idx];
        }
    }

    // How many connections a host serves, all of the default configuration.
    [Serializable]
    public class HostTopology
    {
        public HostTopology(ConnectionConfig defaultConfig, int maxDefaultConnections)
        {
            if (defaultConfig == null)
                throw new ArgumentNullException("defaultConfig");
            if (maxDefaultConnections <= 0 || maxDefaultConnections >= 65535)
                throw new ArgumentOutOfRangeException("maxDefaultConnections", "should be between 1 and 65534");
            DefaultConfig = defaultConfig;
            MaxDefaultConnections = maxDefaultConnections;
        }

        public ConnectionConfig DefaultConfig { get; private set; }
        public int MaxDefaultConnections { get; private set; }
    }

    // The transport's own settings, read once by NetworkTransport.Init.
    [Serializable]
    public class GlobalConfig
    {
        public uint ThreadAwakeTimeout = 10;
        // 0 waits on the sockets, 1 runs at a fixed rate.
        public byte ReactorModel = 0;
        public ushort MaxPacketSize = 2000;
    }

    [StructLayout(LayoutKind.Sequential)]
    internal sealed class ConnectionConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public ConnectionConfigInternal(ConnectionConfig config)
        {
            InitWrapper();
            InitPacketSize(config.PacketSize);
            InitFragmentSize(config.FragmentSize);
            foreach (QosType channel in config.Channels)
                AddChannel((int)channel);
        }
        ~ConnectionConfigInternal() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern byte AddChannel(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetChannel(int i);
        public extern int ChannelSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitPacketSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitFragmentSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
    }

    [StructLayout(LayoutKind.Sequential)]
    internal sealed class HostTopologyInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public HostTopologyInternal(HostTopology topology)
        {
            using (ConnectionConfigInternal config = new ConnectionConfigInternal(topology.DefaultConfig))
                InitWrapper(config, topology.MaxDefaultConnections);
        }
        ~HostTopologyInternal() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper(ConnectionConfigInternal config, int maxDefaultConnections);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
    }

    [StructLayout(LayoutKind.Sequential)]
    internal sealed class GlobalConfigInternal : IDisposable
    {
        internal IntPtr m_Ptr;

        public GlobalConfigInternal(GlobalConfig config)
        {
            InitWrapper();
            InitThreadAwakeTimeout((int)config.ThreadAwakeTimeout);
            InitReactorModel(config.ReactorModel);
            InitMaxPacketSize(config.MaxPacketSize);
        }
        ~GlobalConfigInternal() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitThreadAwakeTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitReactorModel(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMaxPacketSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
    }
}
