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
        // Milliseconds.
        public uint ResendTimeout = 1200;
        public uint DisconnectTimeout = 2000;
        public uint ConnectTimeout = 2000;
        public uint MinUpdateTimeout = 10;
        public uint PingTimeout = 500;
        public uint ReducedPingTimeout = 100;
        public uint AllCostTimeout = 20;
        // Percentages of lost and overflowed packets above which sending slows down.
        public byte NetworkDropThreshold = 5;
        public byte OverflowDropThreshold = 5;
        public byte MaxConnectionAttempt = 10;
        public uint AckDelay = 33;
        public ushort MaxCombinedReliableMessageSize = 100;
        public ushort MaxCombinedReliableMessageCount = 10;
        public ushort MaxSentMessageQueueSize = 1024;
        // 64 acknowledgements a packet instead of 32: a reliable window twice as wide.
        public bool IsAcksLong = false;
        public bool UsePlatformSpecificProtocols = false;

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

        // A configuration connections can ask for by its id (the count returned) when they connect.
        public int AddSpecialConnectionConfig(ConnectionConfig config)
        {
            if (config == null)
                throw new ArgumentNullException("config");
            m_SpecialConnections.Add(config);
            return m_SpecialConnections.Count;
        }
        public int SpecialConnectionConfigsCount { get { return m_SpecialConnections.Count; } }
        public List<ConnectionConfig> SpecialConnectionConfigs { get { return m_SpecialConnections; } }
        // idx counts from 1, as the ids AddSpecialConnectionConfig returns.
        public ConnectionConfig GetSpecialConnectionConfig(int idx)
        {
            if (idx < 1 || idx > m_SpecialConnections.Count)
                throw new ArgumentOutOfRangeException("idx", "special configuration index is out of range");
            return m_SpecialConnections[idx - 1];
        }

        public ushort ReceivedMessagePoolSize = 1024;
        public ushort SentMessagePoolSize = 1024;
        public float MessagePoolSizeGrowthFactor = 0.75f;

        readonly List<ConnectionConfig> m_SpecialConnections = new List<ConnectionConfig>();
    }

    // The transport's own settings, read once by NetworkTransport.Init.
    [Serializable]
    public class GlobalConfig
    {
        public uint ThreadAwakeTimeout = 10;
        // 0 waits on the sockets, 1 runs at a fixed rate.
        public byte ReactorModel = 0;
        public ushort MaxPacketSize = 2000;
        // Messages the reactor takes in and sends out in one cycle.
        public ushort ReactorMaximumReceivedMessages = 1024;
        public ushort ReactorMaximumSentMessages = 1024;
    }

    // Delays (milliseconds) and loss (percent) a connection made with
    // NetworkTransport.ConnectWithSimulator goes through, for trying a game on a bad network.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class ConnectionSimulatorConfig : IDisposable
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern ConnectionSimulatorConfig(int outMinDelay, int outAvgDelay, int inMinDelay, int inAvgDelay, float packetLossPercentage);
        ~ConnectionSimulatorConfig() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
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
            InitResendTimeout((int)config.ResendTimeout);
            InitDisconnectTimeout((int)config.DisconnectTimeout);
            InitConnectTimeout((int)config.ConnectTimeout);
            InitMinUpdateTimeout((int)config.MinUpdateTimeout);
            InitPingTimeout((int)config.PingTimeout);
            InitReducedPingTimeout((int)config.ReducedPingTimeout);
            InitAllCostTimeout((int)config.AllCostTimeout);
            InitNetworkDropThreshold(config.NetworkDropThreshold);
            InitOverflowDropThreshold(config.OverflowDropThreshold);
            InitMaxConnectionAttempt(config.MaxConnectionAttempt);
            InitAckDelay((int)config.AckDelay);
            InitMaxCombinedReliableMessageSize(config.MaxCombinedReliableMessageSize);
            InitMaxCombinedReliableMessageCount(config.MaxCombinedReliableMessageCount);
            InitMaxSentMessageQueueSize(config.MaxSentMessageQueueSize);
            InitIsAcksLong(config.IsAcksLong);
            InitUsePlatformSpecificProtocols(config.UsePlatformSpecificProtocols);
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
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitResendTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitDisconnectTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitConnectTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMinUpdateTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitPingTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitReducedPingTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitAllCostTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitNetworkDropThreshold(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitOverflowDropThreshold(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMaxConnectionAttempt(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitAckDelay(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMaxCombinedReliableMessageSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMaxCombinedReliableMessageCount(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMaxSentMessageQueueSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitIsAcksLong(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitUsePlatformSpecificProtocols(bool value);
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
            foreach (ConnectionConfig special in topology.SpecialConnectionConfigs)
            {
                using (ConnectionConfigInternal config = new ConnectionConfigInternal(special))
                    AddSpecialConnectionConfigWrapper(config);
            }
            InitReceivedPoolSize(topology.ReceivedMessagePoolSize);
            InitSentMessagePoolSize(topology.SentMessagePoolSize);
            InitMessagePoolSizeGrowthFactor(topology.MessagePoolSizeGrowthFactor);
        }
        ~HostTopologyInternal() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper(ConnectionConfigInternal config, int maxDefaultConnections);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int AddSpecialConnectionConfigWrapper(ConnectionConfigInternal config);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitReceivedPoolSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitSentMessagePoolSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMessagePoolSizeGrowthFactor(float value);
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
            InitReactorMaximumReceivedMessages(config.ReactorMaximumReceivedMessages);
            InitReactorMaximumSentMessages(config.ReactorMaximumSentMessages);
        }
        ~GlobalConfigInternal() { Dispose(); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitWrapper();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitThreadAwakeTimeout(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitReactorModel(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitMaxPacketSize(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitReactorMaximumReceivedMessages(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void InitReactorMaximumSentMessages(int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Dispose();
    }
}
