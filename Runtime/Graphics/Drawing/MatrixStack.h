#pragma once

// A fixed-depth stack of matrices, and the three engine-wide stacks behind the script-level
// push and pop of the device's world, view and projection matrices.

#include "Runtime/Math/Matrix4x4.h"

class MatrixStack
{
public:
    enum { kMaxDepth = 16 };

    MatrixStack() { Reset(); }

    void Reset();                           // depth 1, the identity at the bottom
    // Saves matrix below the top; at full depth logs "Matrix stack full depth reached" and
    // changes nothing.
    void Push(const Matrix4x4f& matrix);
    // Back to the previous depth; at depth 1 logs "Matrix stack empty" and changes nothing.
    void Pop();
    const Matrix4x4f& GetMatrix() const     { return m_Matrices[m_Depth - 1]; }    // the entry below the depth
    int  GetDepth() const                   { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kMaxDepth];
    int32_t    m_Depth;
};

MatrixStack& GetWorldMatrixStack();
MatrixStack& GetViewMatrixStack();
MatrixStack& GetProjectionMatrixStack();

// Saves the current device's view, world and projection matrices on the three stacks.
void PushDeviceMatrices();
// Pops the three stacks and gives the device the view, world and projection matrices of the
// matching push.
void PopDeviceMatrices();
