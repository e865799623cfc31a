#pragma once
// The game's value types: vectors, matrices, quaternions and colours. Plain values, copied
// freely and embedded in records and pools; the default constructors leave them undefined,
// so a pool of records that start with one costs nothing to build. All arithmetic is single
// precision with the table sine, cosine and square root, so every angle is a multiple of
// 2π/8192 and every length carries the table root's small error.
//
// World space: y is up and one grid square is 1.0. Vectors are row vectors, v' = v × M.
// A matrix is sixteen floats row by row: rows 0, 1 and 2 are the object's X, Y and Z axes,
// row 3 (m[12..14]) the translation, m[3] = m[7] = m[11] = 0 and m[15] = 1; A × B applies A
// first. That is the graphics device's own layout: matrices go to it unchanged.

#include "shell/RMathsTables.h"

#include <cstdint>

class cRMatrix;
class cRQuaternion;
class cRColour32;

class cRVector
{
public:
    float x, y, z;

    float Dot(const cRVector& b) const { return x * b.x + y * b.y + z * b.z; }
    static float DotOf(const cRVector& a, const cRVector& b) { return a.Dot(b); }
    float Length() const { return Rsqrt(x * x + y * y + z * z); }
    float LengthXZ() const { return Rsqrt(x * x + z * z); }   // the length on the ground plane
    float LengthXZSquared() const { return x * x + z * z; }

    // Scales to unit length and returns the old length; a zero vector returns 0 unchanged.
    float Normalise()
    {
        float length = Rsqrt(Dot(*this));
        if (length == 0.0f)
            return 0.0f;
        float scale = 1.0f / length;
        x *= scale;
        y *= scale;
        z *= scale;
        return length;
    }

    // This = b normalised; returns the length b had.
    float SetNormalised(const cRVector& b)
    {
        *this = b;
        return Normalise();
    }

    // This = a × b, formed completely before it is stored, so this may be a or b.
    void Cross(const cRVector& a, const cRVector& b)
    {
        cRVector c = {a.y * b.z - b.y * a.z, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        *this = c;
    }

    cRVector Transformed(const cRMatrix& m) const;   // v × M with the translation
    cRVector& Transform(const cRMatrix& m);          // the same, in place
    cRVector& Rotate(const cRMatrix& m);             // in place, the 3 × 3 part only (a direction)

    cRVector Vector3Scale(float s) const { return {x * s, y * s, z * s}; }
    cRVector Vector3Add(const cRVector& b) const { return {x + b.x, y + b.y, z + b.z}; }
    cRVector Divided(float s) const { return {x / s, y / s, z / s}; }

    // Distance from this point to the segment a–b. t, the position of the foot along the
    // segment (0 at a, 1 at b), is always written; a foot outside [0, 1] returns −1.
    float DistanceToSegment(const cRVector& a, const cRVector& b, float& t) const;
};

class cRMatrix
{
public:
    float m[16];

    void SetIdentity();
    cRMatrix& SetDiagonal(float d);   // diag(d, d, d, 1)
    cRMatrix& SetValues(float m0, float m1, float m2, float m3, float m4, float m5, float m6,
        float m7, float m8, float m9, float m10, float m11, float m12, float m13, float m14,
        float m15);
    void ResetRotation();             // identity 3 × 3 part, the translation kept
    void SetShearXY(float s);         // identity with m[4] = s: x' = x + s·y
    void ScaleAxes(float s);          // the 3 × 3 part × s, the translation kept

    // Fresh matrices for building and placing meshes: the identity moved by (x, y, z),
    // scaled along its three axes, or turned about X or Y.
    static cRMatrix Translation(float x, float y, float z);
    static cRMatrix Scaling(float x, float y, float z);
    static cRMatrix TurnX(float a);
    static cRMatrix TurnY(float a);

    // M = Rot(a) × M: a turn about the object's own axis; the translation is kept.
    void RotateX(float a);
    void RotateY(float a);
    void RotateZ(float a);
    // M = M × Rot(a) on the three axis rows: a turn about the world axis; the translation
    // row is not turned.
    void RotateWorldY(float a);
    void RotateWorldZ(float a);

    // The 3 × 3 part = RotZ(−a) × RotX(−c) × RotZ(−b); nothing else is written.
    void SetEuler(float a, float b, float c);

    // M = A × B for affine matrices: the 3 × 3 part and the translation are written,
    // m[3], m[7], m[11] and m[15] are not.
    void SetProduct(const cRMatrix& a, const cRMatrix& b);

    // M = M × B (B applied after M); B may be M itself.
    void Multiply(const cRMatrix& b);
    void MultiplyBy(const cRMatrix& b) { Multiply(b); }
    cRMatrix MultiplyCopy(const cRMatrix& b);   // Multiply, and a copy of the new M
    // M = B × M (B applied before M); B may be M itself.
    void PreMultiply(const cRMatrix& b);
    void PreMultiplyBy(const cRMatrix& b) { PreMultiply(b); }

    bool IsEqual(const cRMatrix& b) const;   // all sixteen elements exactly equal

    // In place inverse of a rotation plus translation; m[3], m[7], m[11], m[15] untouched.
    cRMatrix& InvertRigid();
    // M = the rigid inverse of B, with m[3] = m[7] = m[11] = 0 and m[15] = 1.
    void SetRigidInverse(const cRMatrix& b);

    // Normalises the three axis rows, then X = Y × Z and Z = X × Y: Y keeps its direction.
    void Orthonormalise();

    // (row0 · v + m[12], row1 · v + m[13], row2 · v + m[14]).
    cRVector TransformTransposed(const cRVector& v) const;

    // Turns the axes so that Z points along dir, X lies in the ground plane and Y = Z × X;
    // the translation is kept. Returns dir's length; a zero dir leaves M and returns 0.
    float LookAlong(const cRVector& dir);
    float LookAlongRoll(const cRVector& dir, float roll);   // then RotateZ(roll)
    float LookAt(const cRVector& target);   // along target − translation; the distance

    // The rotation of a unit quaternion, translation 0.
    cRMatrix& SetFromQuaternion(const cRQuaternion& q);

    // The same axis turned f times as far, translation 0. A turn too small to have an axis
    // becomes the identity; an angle of exactly 0 leaves M as it is.
    void ScaleRotation(float f);

    // The placement t of the way from `from` to `to` (0 at from, 1 at to): rotation blended,
    // translation straight. Placements that already agree within 0.01 write nothing, which
    // ends an easing. from or to may be M itself.
    void Interpolate(const cRMatrix& from, const cRMatrix& to, float t);
};

// x, y, z, w, vector part first. The same four floats carry an axis-angle form
// {axis x, y, z, angle in radians}; the operation that filled a value says which.
class cRQuaternion
{
public:
    float x, y, z, w;

    // From an axis-angle value with a unit axis.
    cRQuaternion& SetFromAxisAngle(const cRQuaternion& axisAngle);
    // This = the axis-angle form of q. The vector part of q must not be zero.
    cRQuaternion& SetAxisAngleOf(const cRQuaternion& q);
    // From the 3 × 3 part of a rotation matrix; SetFromQuaternion gives M back up to the
    // sign of all four. A matrix too far from orthonormal is logged and read as it can be.
    cRQuaternion& SetFromMatrix(const cRMatrix& m);
};

// Nominally 0 to 1 per channel; sums may exceed 1 and nothing clamps.
class cRColour
{
public:
    float r, g, b, a;

    cRColour() = default;
    cRColour(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    void SetRGBA(float red, float green, float blue, float alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }
    void SetGrey(float v) { SetRGBA(v, v, v, 1.0f); }
    void SetWhite() { SetRGBA(1.0f, 1.0f, 1.0f, 1.0f); }
    cRColour Sum(const cRColour& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    cRColour ScaledRGB(float s) const { return {r * s, g * s, b * s, a}; }   // alpha kept

    // Each byte / 255.
    cRColour& SetFromColour32(const cRColour32& c);
    cRColour& SetFromARGB(const uint32_t* argb);   // a packed 0xAARRGGBB value
};

// Four bytes in memory order B, G, R, A: the little-endian value 0xAARRGGBB, a vertex's
// diffuse colour. Conversions from floats round to nearest (ties to even) and keep the low
// 8 bits without clamping: callers keep channels within 0 to 1.
class cRColour32
{
public:
    uint8_t b, g, r, a;

    cRColour32& SetFromColour(const cRColour& c);
    cRColour32& SetRGBA(float red, float green, float blue, float alpha);
    void Copy(const cRColour32& c) { *this = c; }
    void SetWhite() { b = g = r = a = 255; }
    void SetBlack()
    {
        b = g = r = 0;
        a = 255;
    }
    void SetGrey(float v);
};

static_assert(sizeof(cRVector) == 12 && sizeof(cRMatrix) == 64 && sizeof(cRQuaternion) == 16);
static_assert(sizeof(cRColour) == 16 && sizeof(cRColour32) == 4);

// An angle that moves by less than a turn at a time, held in 0..2π by one turn either way.
inline float RWrapTurn(float angle)
{
    const float turn = 6.2831855f;
    if (angle > turn)
        return angle - turn;
    if (angle < 0.0f)
        return angle + turn;
    return angle;
}
