#pragma once

// Real roots of a * x^2 + b * x + c = 0; returns how many were written (0, 1 or 2). With |a| below
// 1e-5 the equation is linear: one root -c / b when |b| is above 1e-5, else none. The
// discriminant is computed in double. root1 is left untouched unless two roots are found.
int SolveQuadratic(float a, float b, float c, float& root0, float& root1);
