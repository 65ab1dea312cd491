using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A light of the scene, as scripts reach it: the command buffers it runs at its shadow events.
    public sealed class Light : Behaviour
    {
        // Command buffers the light runs at its shadow events; a buffer may be added to an event
        // more than once and then runs as often. The events come with the light's shadow maps.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void AddCommandBuffer(TolvaEngine.Rendering.LightEvent evt, TolvaEngine.Rendering.CommandBuffer buffer);
        // Removes every occurrence of the buffer from the event.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveCommandBuffer(TolvaEngine.Rendering.LightEvent evt, TolvaEngine.Rendering.CommandBuffer buffer);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveCommandBuffers(TolvaEngine.Rendering.LightEvent evt);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveAllCommandBuffers();
        // The buffers of every event together.
        public extern int commandBufferCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
