using System;
using TolvaEngine;
using TolvaEngine.Rendering;

// Attaches command buffers to the scene's light at its shadow events, counts them, removes them
// by buffer, by event and all at once, and tries events outside the light's four.
public class LightBuffers : MonoBehaviour
{
    void Start()
    {
        Light lamp = GetComponent<Light>();
        CommandBuffer first = new CommandBuffer();
        CommandBuffer second = new CommandBuffer();
        lamp.AddCommandBuffer(LightEvent.BeforeShadowMap, first);
        lamp.AddCommandBuffer(LightEvent.BeforeShadowMap, first);
        lamp.AddCommandBuffer(LightEvent.AfterScreenspaceMask, second);
        Debug.Log("attached " + lamp.commandBufferCount);
        lamp.RemoveCommandBuffer(LightEvent.BeforeShadowMap, first);
        Debug.Log("after removing the first " + lamp.commandBufferCount);
        lamp.AddCommandBuffer(LightEvent.AfterShadowMap, first);
        lamp.RemoveCommandBuffers(LightEvent.AfterScreenspaceMask);
        Debug.Log("after emptying an event " + lamp.commandBufferCount);
        lamp.AddCommandBuffer(LightEvent.BeforeScreenspaceMask, null);
        Debug.Log("after a null buffer " + lamp.commandBufferCount);
        foreach (int evt in new int[] {4, -1})
        {
            try
            {
                lamp.AddCommandBuffer((LightEvent)evt, first);
            }
            catch (ArgumentException e)
            {
                Debug.Log("event " + evt + ": " + e.Message);
            }
        }
        lamp.RemoveAllCommandBuffers();
        Debug.Log("after removing all " + lamp.commandBufferCount);
        Application.Quit();
    }
}
