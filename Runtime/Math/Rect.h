#pragma once

// Axis-aligned rectangle: origin (x, y) at the left and bottom edge, and its size.
template<class T>
struct RectT
{
    T x, y, width, height;

    RectT() = default;
    constexpr RectT(T inX, T inY, T inWidth, T inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    T GetXMax() const { return x + width; }    // right edge
    T GetYMax() const { return y + height; }   // top edge
    T Width() const { return width; }
    T Height() const { return height; }

    void Move(T dx, T dy) { x += dx; y += dy; }
    // multiplies x and the width by sx, y and the height by sy
    void Scale(T sx, T sy) { x *= sx; width *= sx; y *= sy; height *= sy; }
    // each edge moved into the other rectangle's span: the part inside it, or an empty rectangle
    // on its nearest edge
    void Clamp(const RectT& other)
    {
        const T left = ClampTo(x, other.x, other.GetXMax()), right = ClampTo(GetXMax(), other.x, other.GetXMax());
        const T bottom = ClampTo(y, other.y, other.GetYMax()), top = ClampTo(GetYMax(), other.y, other.GetYMax());
        x = left;
        y = bottom;
        width = right > left ? right - left : T(0);
        height = top > bottom ? top - bottom : T(0);
    }
    void Reset() { x = y = width = height = T(0); }
    // the width from the edge opposite x, the height from the edge opposite y (the bottom edge of
    // a rectangle in y-down coordinates)
    void SetRight(T right) { width = right - x; }
    void SetBottom(T bottom) { height = bottom - y; }

    // the left and bottom edges are inside, the right and top edges outside
    bool Contains(T px, T py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    // true when width or height is not above 1e-5 (a negative size is empty)
    bool IsEmpty() const { return width <= T(0.00001f) || height <= T(0.00001f); }

    bool operator==(const RectT& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const RectT& r) const { return !(*this == r); }

    static const char* GetTypeString();   // "Rectf" or "RectInt"

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);     // "x", "y", "width", "height"

private:
    static T ClampTo(T v, T low, T high) { return v < low ? low : (v > high ? high : v); }
};

typedef RectT<float> Rectf;
typedef RectT<int> RectInt;

template<> inline const char* RectT<float>::GetTypeString() { return "Rectf"; }
template<> inline const char* RectT<int>::GetTypeString() { return "RectInt"; }

template<class T>
template<class TransferFunction>
void RectT<T>::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
}
