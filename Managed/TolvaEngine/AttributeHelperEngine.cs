using System;
using System.Collections.Generic;

namespace TolvaEngine
{
    // A script component that a game object may hold only once (with its derived classes).
    [AttributeUsage(AttributeTargets.Class, Inherited = false)]
    public sealed class DisallowMultipleComponent : Attribute {}

    // The components a script component needs on its game object, added with it.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequireComponent(Type requiredComponent)                         { m_Type0 = requiredComponent; }
        public RequireComponent(Type requiredComponent, Type requiredComponent2) { m_Type0 = requiredComponent; m_Type1 = requiredComponent2; }
        public RequireComponent(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    // The attribute queries native code makes of script classes.
    internal static class AttributeHelperEngine
    {
        // The class of the type's ancestry (the type included) that carries DisallowMultipleComponent,
        // the one nearest the engine's MonoBehaviour; null when none does.
        static Type GetParentTypeDisallowingMultipleInclusion(Type type)
        {
            Type found = null;
            for (Type current = type; current != null && current != typeof(MonoBehaviour); current = current.BaseType)
            {
                if (Attribute.IsDefined(current, typeof(DisallowMultipleComponent), false))
                    found = current;
            }
            return found;
        }

        // Every type the RequireComponent attributes of the type and its bases name; null when none.
        static Type[] GetRequiredComponents(Type type)
        {
            var required = new List<Type>();
            for (Type current = type; current != null && current != typeof(MonoBehaviour); current = current.BaseType)
            {
                foreach (RequireComponent attribute in current.GetCustomAttributes(typeof(RequireComponent), false))
                {
                    foreach (Type t in new[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 })
                    {
                        if (t != null)
                            required.Add(t);
                    }
                }
            }
            return required.Count > 0 ? required.ToArray() : null;
        }
    }
}
