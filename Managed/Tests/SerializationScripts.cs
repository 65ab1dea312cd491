using System;
using System.Collections.Generic;
using TolvaEngine;

namespace TolvaTests
{
    public enum ByteEnum : byte { First, Seventh = 7 }
    public enum IntEnum { Zero, Big = 100000 }
    public enum ShortEnum : short { Zero }

    [Serializable]
    public class SerializedPoint
    {
        public int x;
        public string label;
    }

    [Serializable]
    public struct SerializedPair
    {
        public short first;
        public float second;
    }

    // Every kind of single field, in declaration order, with the fields the rule refuses between.
    public class AllFieldsScript : MonoBehaviour
    {
        public bool flag;
        public byte small;
        public sbyte signedSmall;
        public char letter;
        public short shortValue;
        public ushort unsignedShort;
        public int number;
        public uint unsignedNumber;
        public long big;
        public ulong unsignedBig;
        public float real;
        public double precise;
        public string text;
        public Vector3 position;
        public Color tint;
        public Color32 tint32;
        public LayerMask mask;
        public ByteEnum byteEnum;
        public IntEnum intEnum;
        public SerializedPoint point;
        public SerializedPair pair;
        public Texture2D texture;
        private int hidden = 1;
        [SerializeField] private int shown;
        public readonly int fixedValue;
        [NonSerialized] public int skipped;
        public static int shared;
        public Action callback;
        public ShortEnum shortEnum;
        public AllFieldsScript self;

        public int Hidden() { return hidden + shown; }
    }

    public class BaseFieldsScript : MonoBehaviour
    {
        public int baseValue;
    }

    public class DerivedFieldsScript : BaseFieldsScript
    {
        public int derivedValue;
    }

    [SerializePrivateVariables]
    public class PrivateFieldsScript : MonoBehaviour
    {
        private int secret = 2;
        public int open;

        public int Secret() { return secret; }
    }

    [Serializable]
    public class ChainLink
    {
        public int value;
        public ChainLinkNext next;
    }

    [Serializable]
    public class ChainLinkNext
    {
        public ChainLink link;
    }

    public class DeepChainScript : MonoBehaviour
    {
        public ChainLink start;
    }

    [Serializable]
    public class CallbackRecord : ISerializationCallbackReceiver
    {
        public int value;
        public void OnBeforeSerialize() { CallbackScript.log += "nested-before;"; }
        public void OnAfterDeserialize() { CallbackScript.log += "nested-after;"; }
    }

    public class CallbackScript : MonoBehaviour, ISerializationCallbackReceiver
    {
        public static string log = "";
        public static void ResetLog() { log = ""; }
        public static string GetLog() { return log; }
        public CallbackRecord record;
        public int value;
        public void OnBeforeSerialize() { log += "before;"; }
        public void OnAfterDeserialize() { log += "after:" + value + ";"; }
    }

    public class ReferenceScript : MonoBehaviour
    {
        public TolvaEngine.Object target;
        public int value;
    }

    public class ByteArrayScript : MonoBehaviour
    {
        public byte[] bytes;
        public short[] shorts;
        public int[] ints;
        public int after;
    }

    public class ArrayFieldsScript : MonoBehaviour
    {
        public int[] ints;
        public List<int> intList;
        public string[] names;
        public List<string> nameList;
        public Vector3[] points;
        public Color32[] colors;
        public LayerMask[] masks;
        public Matrix4x4[] matrices;
        public SerializedPoint[] records;
        public List<SerializedPoint> recordList;
        public SerializedPair[] pairs;
        public TolvaEngine.Object[] targets;
        public int[][] jagged;
        public List<List<int>> nestedLists;
    }

    public class WrapperFieldsScript : MonoBehaviour
    {
        public RectOffset offset;
        public AnimationCurve curve;
        public Gradient gradient;
        public RectOffset[] offsets;
        public int after;
    }

    [Serializable]
    public class JsonSimple
    {
        public int intField;
        public string stringField;
    }

    [Serializable]
    public class JsonDerived : JsonSimple
    {
        public int extra;
    }

    [Serializable]
    public class JsonFields
    {
        public bool[] flags;
        public char letter;
        public string text;
        public SerializedPoint point;
        public Color32 color;
        public List<SerializedPoint> records;
    }

    [Serializable]
    public class JsonReferences
    {
        public TextAsset asset;
        public Texture2D texture;
    }

    // Calls of the JSON module, with a thrown exception turned into its message.
    public static class JsonProbe
    {
        public static string ToJson(object value)
        {
            try { return ZizeRadidad.ToJson(value); }
            catch (Exception e) { return "exception:" + e.Message; }
        }

        public static string FromJson(string text, Type type)
        {
            try
            {
                object value = ZizeRadidad.FromJson(text, type);
                return value == null ? "null" : ZizeRadidad.ToJson(value);
            }
            catch (Exception e) { return "exception:" + e.Message; }
        }

        public static string FromJsonOverwrite(string text, object value)
        {
            try
            {
                ZizeRadidad.FromJsonOverwrite(text, value);
                return "ok";
            }
            catch (Exception e) { return "exception:" + e.Message; }
        }
    }
}
