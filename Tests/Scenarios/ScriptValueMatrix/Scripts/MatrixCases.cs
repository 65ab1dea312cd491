using System;
using System.Globalization;
using TolvaEngine;

// Every member of Matrix4x4 as a game's script calls it.
public class MatrixCases : MonoBehaviour
{
    static string F(float value) { return value.ToString("F4", CultureInfo.InvariantCulture); }
    static string V(Vector3 value) { return value.ToString("F4"); }
    static string V(Vector4 value) { return value.ToString("F4"); }
    // The rows on one line: "|" ends a row.
    static string M(Matrix4x4 value) { return value.ToString("F3").Replace('\t', ' ').Replace('\n', '|'); }

    void Start()
    {
        Debug.Log("m text " + Matrix4x4.identity.ToString().Replace('\t', ' ').Replace('\n', '|'));
        Debug.Log("m zero " + M(Matrix4x4.zero));
        Matrix4x4 b = new Matrix4x4(new Vector4(1f, 2f, 0f, 0f), new Vector4(0f, 1f, 3f, 0f), new Vector4(4f, 0f, 1f, 0f), new Vector4(1f, 1f, 1f, 1f));
        Debug.Log("m from columns " + M(b));
        Debug.Log("m indexers " + b[1, 0] + " " + b[0, 1] + " " + b[2, 1] + " " + b[1] + " " + b[4] + " " + b[12] + " " + b.m21 + " " + b.m03);
        try { Debug.Log("m element 4, 0 " + b[4, 0]); }
        catch (IndexOutOfRangeException e) { Debug.Log("m element 4, 0: IndexOutOfRangeException [" + e.Message + "]"); }
        try { Debug.Log("m element 16 " + b[16]); }
        catch (IndexOutOfRangeException e) { Debug.Log("m element 16: IndexOutOfRangeException [" + e.Message + "]"); }
        Debug.Log("m rows and columns " + V(b.GetColumn(1)) + " " + V(b.GetRow(1)) + " " + V(b.GetColumn(3)) + " " + V(b.GetRow(3)));
        Matrix4x4 edited = Matrix4x4.identity;
        edited.SetColumn(3, new Vector4(5f, 6f, 7f, 1f));
        edited.SetRow(0, new Vector4(2f, 0f, 0f, 8f));
        edited[2, 1] = 9f;
        edited[15] = 3f;
        Debug.Log("m edited " + M(edited));

        Quaternion q = Quaternion.Euler(30f, 45f, 60f);
        Matrix4x4 a = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), q, new Vector3(2f, 3f, 4f));
        Matrix4x4 set = Matrix4x4.zero;
        set.SetTRS(new Vector3(1f, 2f, 3f), q, new Vector3(2f, 3f, 4f));
        Debug.Log("m trs " + M(a) + " set " + (set == a));
        Debug.Log("m product " + M(a * b) + " " + M(b * a) + " identity " + (a * Matrix4x4.identity == a));
        Debug.Log("m times vector " + V(a * new Vector4(1f, -1f, 2f, 1f)) + " " + V(a * new Vector4(1f, -1f, 2f, 0f)));
        Debug.Log("m points " + V(a.MultiplyPoint3x4(new Vector3(1f, 1f, 1f))) + " " + V(a.MultiplyPoint(new Vector3(1f, 1f, 1f))) + " vector " + V(a.MultiplyVector(new Vector3(1f, 1f, 1f))));
        Debug.Log("m inverse " + M(a.inverse) + " " + M(Matrix4x4.Inverse(b)) + " undoes " + V(a.inverse.MultiplyPoint3x4(a.MultiplyPoint3x4(new Vector3(5f, -6f, 7f)))));
        Debug.Log("m transpose " + M(b.transpose) + " " + (Matrix4x4.Transpose(a) == a.transpose));
        Debug.Log("m determinant " + F(a.determinant) + " " + F(Matrix4x4.Determinant(b)));
        Matrix4x4 almost = Matrix4x4.identity;
        almost.m01 = 5e-6f;
        Debug.Log("m is identity " + Matrix4x4.identity.isIdentity + " " + almost.isIdentity + " " + a.isIdentity);
        Matrix4x4 inverted;
        bool invertible = Matrix4x4.Invert(b, out inverted);
        Matrix4x4 singularInverse;
        bool singular = Matrix4x4.Invert(Matrix4x4.Scale(new Vector3(1f, 0f, 1f)), out singularInverse);
        Debug.Log("m invert " + invertible + " " + (inverted == b.inverse) + " singular " + singular + " " + (singularInverse == Matrix4x4.zero) + " " + (Matrix4x4.Scale(new Vector3(1f, 0f, 1f)).inverse == Matrix4x4.zero));
        Debug.Log("m builders " + M(Matrix4x4.Scale(new Vector3(2f, 3f, 4f))) + " " + M(Matrix4x4.Translate(new Vector3(5f, 6f, 7f))) + " " + M(Matrix4x4.Rotate(Quaternion.Euler(0f, 90f, 0f))));
        Matrix4x4 perspective = Matrix4x4.Perspective(60f, 1.5f, 0.3f, 100f);
        Debug.Log("m perspective " + M(perspective) + " point " + V(perspective.MultiplyPoint(new Vector3(1f, 2f, -10f))) + " at the eye " + V(perspective.MultiplyPoint(Vector3.zero)));
        Debug.Log("m ortho " + M(Matrix4x4.Ortho(-2f, 2f, -1f, 1f, 0.1f, 10f)));
        Matrix4x4 other = b;
        other[6] = 3.5f;
        Matrix4x4 near = b;
        near[6] += 5e-6f;
        Debug.Log("m equality near " + (b == near) + " " + b.Equals(near));
        Debug.Log("m equality " + (b == other) + " " + (b != other) + " " + b.Equals((object)other) + " " + b.Equals((object)b) + " hash " + (b.GetHashCode() == new Matrix4x4(b.GetColumn(0), b.GetColumn(1), b.GetColumn(2), b.GetColumn(3)).GetHashCode()));
        Application.Quit();
    }
}
