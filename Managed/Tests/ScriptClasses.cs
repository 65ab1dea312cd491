using System.Collections;
using TolvaEngine;

namespace TolvaTests
{
    // Script classes whose callbacks the script cache validates.
    public class StartCoroutineScript : MonoBehaviour
    {
        IEnumerator Start() { yield return null; }
        void Update() {}
        void Awake() {}
    }

    public class UpdateWithParameter : MonoBehaviour
    {
        void Update(int value) {}
    }

    public class CoroutineUpdate : MonoBehaviour
    {
        IEnumerator Update() { yield return null; }
    }

    public class RenderImageOne : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source) {}
    }

    public class RenderImageWrongType : MonoBehaviour
    {
        void OnRenderImage(Texture2D source, RenderTexture destination) {}
    }

    public class RenderImageBaseType : MonoBehaviour
    {
        void OnRenderImage(Texture source, RenderTexture destination) {}
    }

    public class BaseUpdateScript : MonoBehaviour
    {
        public virtual void Update() {}
        void LateUpdate() {}
    }

    public class DerivedUpdateScript : BaseUpdateScript
    {
        public override void Update() {}
        static void FixedUpdate() {}
    }

    public class MessageScript : MonoBehaviour
    {
        void OnJointBreak(float force) {}
        void OnTransformParentChanged(int wrong) {}
        void OnParticleCollision(GameObject other) {}
        void OnTriggerEnter(int wrong) {}
    }

    public class RpcScript : MonoBehaviour
    {
        [RPC] void Ping() {}
        void NotRemote() {}
    }

    public abstract class AbstractScript : MonoBehaviour {}

    public class GenericScript<T> : MonoBehaviour {}

    public class NotAScript {}

    public class ScriptableScript : ScriptableObject {}

    public class Outer
    {
        public class InnerScript : MonoBehaviour {}
    }

    // Named like an engine class, but a script.
    public class Transform : MonoBehaviour {}
}
