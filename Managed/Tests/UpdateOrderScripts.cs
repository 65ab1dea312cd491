using TolvaEngine;

namespace TolvaTests
{
    // Logs each of its callbacks with its game object's name (S Start, F FixedUpdate, U Update,
    // L LateUpdate, + OnEnable, - OnDisable, ~ OnDestroy). In its next Update it destroys itself
    // when destroySelf is set, then the victim when one is set, with Object.Destroy, once.
    public class OrderedUpdateScript : MonoBehaviour
    {
        public bool destroySelf;
        public MonoBehaviour victim;

        void Start()        { CallLog.Add("S" + name); }
        void FixedUpdate()  { CallLog.Add("F" + name); }
        void LateUpdate()   { CallLog.Add("L" + name); }
        void OnEnable()     { CallLog.Add("+" + name); }
        void OnDisable()    { CallLog.Add("-" + name); }
        void OnDestroy()    { CallLog.Add("~" + name); }

        void Update()
        {
            CallLog.Add("U" + name);
            if (destroySelf)
            {
                destroySelf = false;
                Destroy(this);
            }
            if (victim != null)
            {
                MonoBehaviour destroyed = victim;
                victim = null;
                Destroy(destroyed);
            }
        }
    }
}
