/*
 * Does the arithmetic behind the game's vectors, matrices, quaternions and colours, reading sines,
 * cosines and roots from the shared tables, which must be built first. Turns rewrite two rows or
 * columns in place, while full products are formed in a temporary, so an operand may be the matrix
 * being written. Blending two placements chains several of the others: rigid inverse, product,
 * quaternion, axis and angle, and back. Some operations skip the fourth matrix column, so it must
 * already be set.
 */
#include "shell/RMaths.h"

#include "shell/RLog.h"

namespace
{
    cRVector Row(const cRMatrix& m, int row)
    {
        return {m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]};
    }

    void SetRow(cRMatrix& m, int row, const cRVector& v)
    {
        m.m[row * 4] = v.x;
        m.m[row * 4 + 1] = v.y;
        m.m[row * 4 + 2] = v.z;
    }

    // Row r becomes c·row r + s·row o, row o becomes −s·row r + c·row o.
    void TurnRows(cRMatrix& m, int r, int o, float c, float s)
    {
        for (int k = 0; k < 3; k++)
        {
            // Both old values are saved first because each new one needs both. With c = 0 and s =
            // 1, row r takes row o, and row o takes minus the old row r.
            float a = m.m[r * 4 + k];
            float b = m.m[o * 4 + k];
            m.m[r * 4 + k] = c * a + s * b;
            m.m[o * 4 + k] = c * b - s * a;
        }
    }

    // Within each axis row, column p becomes c·p − s·q and column q becomes s·p + c·q.
    void TurnColumns(cRMatrix& m, int p, int q, float c, float s)
    {
        for (int row = 0; row < 3; row++)
        {
            float a = m.m[row * 4 + p];
            float b = m.m[row * 4 + q];
            m.m[row * 4 + p] = a * c - b * s;
            m.m[row * 4 + q] = a * s + b * c;
        }
    }

    cRMatrix Product(const cRMatrix& a, const cRMatrix& b)
    {
        cRMatrix result;
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++)
                result.m[i * 4 + j] = a.m[i * 4] * b.m[j] + a.m[i * 4 + 1] * b.m[4 + j] +
                    a.m[i * 4 + 2] * b.m[8 + j] + a.m[i * 4 + 3] * b.m[12 + j];
        return result;
    }
}

cRVector cRVector::Transformed(const cRMatrix& mat) const
{
    const float* m = mat.m;
    return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
        x * m[2] + y * m[6] + z * m[10] + m[14]};
}

cRVector& cRVector::Transform(const cRMatrix& m)
{
    *this = Transformed(m);
    return *this;
}

cRVector& cRVector::Rotate(const cRMatrix& mat)
{
    const float* m = mat.m;
    cRVector r = {x * m[0] + y * m[4] + z * m[8], x * m[1] + y * m[5] + z * m[9],
        x * m[2] + y * m[6] + z * m[10]};
    *this = r;
    return *this;
}

float cRVector::DistanceToSegment(const cRVector& a, const cRVector& b, float& t) const
{
    cRVector d = {b.x - a.x, b.y - a.y, b.z - a.z};
    cRVector fromA = {x - a.x, y - a.y, z - a.z};
    // Dividing by the squared length gives the fraction along the segment without a root. For the
    // point (1, 2, 0) and a segment from the origin to (4, 0, 0), t = 4 / 16 = 0.25, the foot is
    // (1, 0, 0) and the distance 2.
    t = fromA.Dot(d) / d.Dot(d);
    if (t < 0.0f || t > 1.0f)
        return -1.0f;
    cRVector foot = a.Vector3Add(d.Vector3Scale(t));
    cRVector away = {x - foot.x, y - foot.y, z - foot.z};
    return away.Length();
}

void cRMatrix::SetIdentity()
{
    SetDiagonal(1.0f);
}

cRMatrix& cRMatrix::SetDiagonal(float d)
{
    return SetValues(d, 0, 0, 0, 0, d, 0, 0, 0, 0, d, 0, 0, 0, 0, 1);
}

cRMatrix& cRMatrix::SetValues(float m0, float m1, float m2, float m3, float m4, float m5,
    float m6, float m7, float m8, float m9, float m10, float m11, float m12, float m13,
    float m14, float m15)
{
    const float values[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    for (int k = 0; k < 16; k++)
        m[k] = values[k];
    return *this;
}

void cRMatrix::ResetRotation()
{
    // The arguments are passed by value, so the old translation is read before anything is
    // overwritten.
    SetValues(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, m[12], m[13], m[14], 1);
}

void cRMatrix::SetShearXY(float s)
{
    SetIdentity();
    m[4] = s;
}

void cRMatrix::ScaleAxes(float s)
{
    for (int row = 0; row < 3; row++)
        for (int k = 0; k < 3; k++)
            m[row * 4 + k] *= s;
}

cRMatrix cRMatrix::Translation(float x, float y, float z)
{
    cRMatrix t;
    t.SetValues(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return t;
}

cRMatrix cRMatrix::Scaling(float x, float y, float z)
{
    cRMatrix t;
    t.SetValues(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
    return t;
}

cRMatrix cRMatrix::TurnX(float a)
{
    cRMatrix t;
    t.SetIdentity();
    t.RotateX(a);
    return t;
}

cRMatrix cRMatrix::TurnY(float a)
{
    cRMatrix t;
    t.SetIdentity();
    t.RotateY(a);
    return t;
}

void cRMatrix::RotateX(float a)
{
    // The row pairs run in cyclic order, 1-2, 2-0 and 0-1; swapping a pair would reverse the turn.
    TurnRows(*this, 1, 2, Rcos(a), Rsin(a));
}

void cRMatrix::RotateY(float a)
{
    TurnRows(*this, 2, 0, Rcos(a), Rsin(a));
}

void cRMatrix::RotateZ(float a)
{
    TurnRows(*this, 0, 1, Rcos(a), Rsin(a));
}

void cRMatrix::RotateWorldY(float a)
{
    // The same cyclic pair as RotateY, but on columns. Row 3 is skipped, so the object turns on
    // the spot instead of swinging round the world origin.
    TurnColumns(*this, 2, 0, Rcos(a), Rsin(a));
}

void cRMatrix::RotateWorldZ(float a)
{
    TurnColumns(*this, 0, 1, Rcos(a), Rsin(a));
}

void cRMatrix::SetEuler(float a, float b, float c)
{
    // a and b both turn about Z, so with c = 0 only their sum counts: m[0] = cos(a + b) and m[1] =
    // −sin(a + b), the opposite sense to RotateZ.
    float ca = Rcos(a), sa = Rsin(a);
    float cb = Rcos(b), sb = Rsin(b);
    float cc = Rcos(c), sc = Rsin(c);
    m[0] = ca * cb - sa * sb * cc;
    m[1] = -ca * sb - sa * cb * cc;
    m[2] = sa * sc;
    m[4] = ca * sb * cc + sa * cb;
    m[5] = ca * cb * cc - sa * sb;
    m[6] = -ca * sc;
    m[8] = sb * sc;
    m[9] = cb * sc;
    m[10] = cc;
}

void cRMatrix::SetProduct(const cRMatrix& a, const cRMatrix& b)
{
    cRMatrix r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++)
            r.m[i * 4 + j] = a.m[i * 4] * b.m[j] + a.m[i * 4 + 1] * b.m[4 + j] + a.m[i * 4 + 2] * b.m[8 + j];
    // Only row 3 has a 1 in the fourth column, so only it picks up b's translation; that 1 is
    // assumed, not read from a.
    for (int j = 0; j < 3; j++)
        r.m[12 + j] += b.m[12 + j];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 3; j++)
            m[i * 4 + j] = r.m[i * 4 + j];
}

void cRMatrix::Multiply(const cRMatrix& b)
{
    *this = Product(*this, b);
}

cRMatrix cRMatrix::MultiplyCopy(const cRMatrix& b)
{
    Multiply(b);
    return *this;
}

void cRMatrix::PreMultiply(const cRMatrix& b)
{
    *this = Product(b, *this);
}

bool cRMatrix::IsEqual(const cRMatrix& b) const
{
    // There is no tolerance, and an element that is not a number makes a matrix unequal even to
    // itself.
    for (int k = 0; k < 16; k++)
        if (m[k] != b.m[k])
            return false;
    return true;
}

cRMatrix& cRMatrix::InvertRigid()
{
    cRVector t = Row(*this, 3);
    cRVector x = Row(*this, 0), y = Row(*this, 1), z = Row(*this, 2);
    // The transpose is the inverse only while the axes are unit length and perpendicular, so a
    // scaled matrix does not invert here.
    SetRow(*this, 0, {x.x, y.x, z.x});
    SetRow(*this, 1, {x.y, y.y, z.y});
    SetRow(*this, 2, {x.z, y.z, z.z});
    // The new translation is −t measured along the old axes. With x = (0, 1, 0), y = (−1, 0, 0)
    // and t = (5, 0, 0) it becomes (0, 5, 0).
    SetRow(*this, 3, {-t.Dot(x), -t.Dot(y), -t.Dot(z)});
    return *this;
}

void cRMatrix::SetRigidInverse(const cRMatrix& b)
{
    *this = b;
    InvertRigid();
    // InvertRigid leaves the fourth column as copied from b, so it is set here.
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void cRMatrix::Orthonormalise()
{
    cRVector x = Row(*this, 0), y = Row(*this, 1), z = Row(*this, 2);
    x.Normalise();
    y.Normalise();
    z.Normalise();
    x.Cross(y, z);
    z.Cross(x, y);
    SetRow(*this, 0, x);
    SetRow(*this, 1, y);
    SetRow(*this, 2, z);
}

cRVector cRMatrix::TransformTransposed(const cRVector& v) const
{
    // Dotting with the rows turns v by the inverse of a rotation, but the translation is then
    // added as it stands, so this does not undo Transformed.
    return {Row(*this, 0).Dot(v) + m[12], Row(*this, 1).Dot(v) + m[13], Row(*this, 2).Dot(v) + m[14]};
}

float cRMatrix::LookAlong(const cRVector& dir)
{
    cRVector n;
    float length = n.SetNormalised(dir);
    if (length == 0.0f)
        return 0.0f;
    SetRow(*this, 2, n);
    // X stays on the ground plane; a vertical direction has no ground direction of its own.
    cRVector x = {n.z, 0.0f, -n.x};
    if (n.x == 0.0f && n.z == 0.0f)
        x = {1.0f, 0.0f, 0.0f};
    // A sloping dir leaves X shorter than one unit, so it needs its own normalising. A dir of (0,
    // 0, 5) gives the identity axes and returns 5; straight up gives Y = (0, 0, −1).
    x.Normalise();
    SetRow(*this, 0, x);
    cRVector y;
    y.Cross(n, x);
    SetRow(*this, 1, y);
    return length;
}

float cRMatrix::LookAlongRoll(const cRVector& dir, float roll)
{
    float length = LookAlong(dir);
    // A zero dir leaves the axes alone, but the roll is still applied to them.
    RotateZ(roll);
    return length;
}

float cRMatrix::LookAt(const cRVector& target)
{
    return LookAlong({target.x - m[12], target.y - m[13], target.z - m[14]});
}

cRMatrix& cRMatrix::SetFromQuaternion(const cRQuaternion& q)
{
    float x = q.x, y = q.y, z = q.z, w = q.w;
    // This holds only for a unit quaternion. With z = w = 0.7071, m[0] = 1 − 2 × 0.5 = 0 and m[1]
    // = 2 × 0.5 = 1, a quarter turn about Z.
    return SetValues(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
        2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
        2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
        0, 0, 0, 1);
}

void cRMatrix::ScaleRotation(float f)
{
    cRQuaternion q;
    q.SetFromMatrix(*this);
    float* parts[3] = {&q.x, &q.y, &q.z};
    for (float* part : parts)
        if (fabsf(*part) < 0.001f)
            *part = 0.0f;
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f)
    {
        // With a zero vector part each product vanishes whatever w is, so this writes the
        // identity.
        SetFromQuaternion(q);
        return;
    }
    cRQuaternion turn;
    turn.SetAxisAngleOf(q);
    // An angle of 0 means SetAxisAngleOf divided by a zero sine, so its axis must not be used.
    if (turn.w == 0.0f)
        return;
    turn.w *= f;
    q.SetFromAxisAngle(turn);
    SetFromQuaternion(q);
}

void cRMatrix::Interpolate(const cRMatrix& fromArg, const cRMatrix& toArg, float t)
{
    static const int kCompared[] = {0, 1, 2, 5, 10, 12, 13, 14};
    bool agree = true;
    // The negated test makes a difference that is not a number count as disagreement.
    for (int k : kCompared)
        if (!(fabsf(fromArg.m[k] - toArg.m[k]) < 0.01f))
            agree = false;
    if (agree)
        return;

    // Cameras ease their own matrix: from may be this very matrix.
    const cRMatrix from = fromArg;
    const cRMatrix to = toArg;
    // For the rotation, from⁻¹ × to is the whole turn still to make. It is scaled by t and put
    // back after from, so t = 1 gives from × from⁻¹ × to = to.
    SetRigidInverse(from);
    Multiply(to);
    ScaleRotation(t);
    PreMultiply(from);
    Orthonormalise();
    // Whatever translation the products left is replaced by a straight blend: 0 to 8 at t = 0.25
    // gives 2.
    for (int k = 12; k < 15; k++)
        m[k] = t * to.m[k] + (1.0f - t) * from.m[k];
}

cRQuaternion& cRQuaternion::SetFromAxisAngle(const cRQuaternion& axisAngle)
{
    // A quaternion stores half the angle: {0, 0, 1, π/2} becomes z = w = 0.7071, within the
    // table's precision.
    float half = axisAngle.w * 0.5f;
    float s = Rsin(half);
    float c = Rcos(half);
    x = axisAngle.x * s;
    y = axisAngle.y * s;
    z = axisAngle.z * s;
    w = c;
    return *this;
}

cRQuaternion& cRQuaternion::SetAxisAngleOf(const cRQuaternion& q)
{
    // Table roots can leave w a hair above 1 on a tiny turn; the arc cosine of that is no number.
    float cosHalf = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    float half = Racos(cosHalf);
    float s = Rsin(half);
    cRQuaternion r = {q.x / s, q.y / s, q.z / s, 2.0f * half};
    *this = r;
    return *this;
}

cRQuaternion& cRQuaternion::SetFromMatrix(const cRMatrix& mat)
{
    const float* m = mat.m;
    float trace = m[0] + m[5] + m[10] + 1.0f;
    if (trace > 0.000001f)
    {
        // For a rotation, trace is 4w², so s is 1 / (4w). The identity gives trace 4, s = 0.25 and
        // w = 1.
        float s = 0.5f / Rsqrt(trace);
        w = 0.25f / s;
        x = (m[6] - m[9]) * s;
        y = (m[8] - m[2]) * s;
        z = (m[1] - m[4]) * s;
        return *this;
    }
    // Near a half turn w approaches 0 and cannot serve as the divisor, so the largest diagonal
    // term picks x, y or z instead. A half turn about X, diagonal 1, −1, −1, gives r = 4, s = 4
    // and x = 1.
    if (m[0] >= m[5] && m[0] > m[10])
    {
        float r = 1.0f + m[0] - m[5] - m[10];
        if (r < 0.0f)
        {
            RShellLog("ERROR:sqrt %f\n", r);
            r = 0.0f;
        }
        float s = 2.0f * Rsqrt(r);
        x = 0.25f * s;
        y = (m[1] + m[4]) / s;
        z = (m[2] + m[8]) / s;
        w = (m[6] - m[9]) / s;
    }
    else if (m[0] < m[5] && m[5] >= m[10])
    {
        float r = 1.0f + m[5] - m[0] - m[10];
        if (r < 0.0f)
        {
            RShellLog("ERROR:sqt %f\n", r);
            r = 0.0f;
        }
        float s = 2.0f * Rsqrt(r);
        x = (m[1] + m[4]) / s;
        y = 0.25f * s;
        z = (m[6] + m[9]) / s;
        w = (m[8] - m[2]) / s;
    }
    else
    {
        float r = 1.0f + m[10] - m[0] - m[5];
        if (r < 0.0f)
        {
            RShellLog("ERROR:sqt %f\n", r);
            r = 0.0f;
        }
        float s = 2.0f * Rsqrt(r);
        x = (m[2] + m[8]) / s;
        y = (m[6] + m[9]) / s;
        z = 0.25f * s;
        w = (m[1] - m[4]) / s;
    }
    return *this;
}

cRColour& cRColour::SetFromColour32(const cRColour32& c)
{
    const float scale = 1.0f / 255.0f;
    SetRGBA(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
    return *this;
}

cRColour& cRColour::SetFromARGB(const uint32_t* argb)
{
    const float scale = 1.0f / 255.0f;
    uint32_t v = *argb;
    // 0xFF8000FF gives red 128 / 255, about 0.502, green 0, blue 1 and alpha 1.
    SetRGBA(((v >> 16) & 255) * scale, ((v >> 8) & 255) * scale, (v & 255) * scale, (v >> 24) * scale);
    return *this;
}

namespace
{
    // Round to nearest, ties to even, and keep the low 8 bits: 1.2 becomes 306 and then 50.
    uint8_t ChannelByte(float channel)
    {
        // A channel of 0.5 becomes 127.5 and then 128, the even neighbour.
        return (uint8_t)lrintf(channel * 255.0f);
    }
}

cRColour32& cRColour32::SetFromColour(const cRColour& c)
{
    return SetRGBA(c.r, c.g, c.b, c.a);
}

cRColour32& cRColour32::SetRGBA(float red, float green, float blue, float alpha)
{
    b = ChannelByte(blue);
    g = ChannelByte(green);
    r = ChannelByte(red);
    a = ChannelByte(alpha);
    return *this;
}

void cRColour32::SetGrey(float v)
{
    b = g = r = ChannelByte(v);
    a = 255;
}
