/*
 * Checks the vector, matrix, quaternion and colour types against results worked out by hand or
 * built a second way from simpler pieces. Matrices hold sixteen floats for row vectors: elements
 * 0–2, 4–6 and 8–10 are the X, Y and Z axes, 12–14 the translation, and A × B applies A first. The
 * small helpers below build the expected matrices from the same sine and cosine tables as the code
 * under test, so many comparisons can be exact. Where the table root or the nearest angle step
 * comes in, the tolerance is widened to match. The tables must be filled before any test runs.
 */
#include "shell/RMaths.h"
#include "tests/support/Pi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

namespace
{

    class MathsTest : public ::testing::Test
    {
    protected:
        // Lengths, turns and quaternion conversions read the tables, so they are filled once
        // before the first test.
        static void SetUpTestSuite() { RShellInitMaths(); }
    };

    // Pools of records holding these types are built for nothing.
    static_assert(std::is_trivially_default_constructible_v<cRVector>);
    static_assert(std::is_trivially_default_constructible_v<cRMatrix>);
    static_assert(std::is_trivially_default_constructible_v<cRQuaternion>);
    static_assert(std::is_trivially_default_constructible_v<cRColour>);
    static_assert(std::is_trivially_default_constructible_v<cRColour32>);
    // These two properties let a matrix be copied as a plain block of bytes.
    static_assert(std::is_trivially_copyable_v<cRMatrix> && std::is_standard_layout_v<cRMatrix>);

    cRMatrix Identity()
    {
        cRMatrix m;
        m.SetIdentity();
        return m;
    }

    // The translation goes in the fourth row, because a point is a row vector multiplied from the
    // left.
    cRMatrix Translation(float x, float y, float z)
    {
        cRMatrix m = Identity();
        m.m[12] = x;
        m.m[13] = y;
        m.m[14] = z;
        return m;
    }

    // The row-vector rotations written out, with the table sine and cosine.
    cRMatrix RotX(float a)
    {
        float c = Rcos(a), s = Rsin(a);
        return cRMatrix().SetValues(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    }
    // The minus sign sits in the X row, so a quarter turn sends X to (0, 0, −1) and Z to (1, 0,
    // 0).
    cRMatrix RotY(float a)
    {
        float c = Rcos(a), s = Rsin(a);
        return cRMatrix().SetValues(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    }
    cRMatrix RotZ(float a)
    {
        float c = Rcos(a), s = Rsin(a);
        return cRMatrix().SetValues(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    }

    // Takes its left matrix by value, so the caller's matrix survives the in-place Multiply.
    cRMatrix Times(cRMatrix a, const cRMatrix& b)
    {
        a.Multiply(b);
        return a;
    }

    // A rotation with a translation, from three angles.
    cRMatrix Rigid(float a, float b, float c, cRVector t)
    {
        // Turns about X first, then Y, then Z. Writing the translation last keeps it out of the
        // turns.
        cRMatrix m = Times(Times(RotX(a), RotY(b)), RotZ(c));
        m.m[12] = t.x;
        m.m[13] = t.y;
        m.m[14] = t.z;
        return m;
    }

    void ExpectMatrixNear(const cRMatrix& actual, const cRMatrix& expected, float tolerance, const char* what)
    {
        for (int k = 0; k < 16; k++)
            EXPECT_NEAR(actual.m[k], expected.m[k], tolerance) << what << ", element " << k;
    }

    void ExpectVectorNear(const cRVector& actual, const cRVector& expected, float tolerance, const char* what)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }

    // Gives one axis of the matrix for rows 0 to 2, or its translation for row 3.
    cRVector Row(const cRMatrix& m, int row) { return {m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]}; }

    // Reads the four bytes as one number. On a little-endian machine the first byte in memory is
    // the lowest, so b, g, r, a reads as 0xAARRGGBB.
    uint32_t Packed(const cRColour32& c)
    {
        uint32_t value;
        memcpy(&value, &c, 4);
        return value;
    }
}

TEST_F(MathsTest, NormaliseScalesToUnitAndReturnsTheLength)
{
    struct Case
    {
        cRVector v;
        float length;
        cRVector unit;
    };
    // The zero vector gives length 0 and stays zero. Its tolerance, length × 2e-5, is then 0 too,
    // so that case must be exact.
    const Case cases[] = {
        {{0, 0, 0}, 0, {0, 0, 0}},
        {{3, 0, 4}, 5, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, 2, {0, -1, 0}},
        {{1, 1, 1}, 1.7320508f, {0.57735027f, 0.57735027f, 0.57735027f}},
    };
    for (const Case& c : cases)
    {
        cRVector v = c.v;
        // The table root is short by up to 2^-16, about 1.5e-5 of its value, which the 2e-5 allows
        // for.
        EXPECT_NEAR(v.Normalise(), c.length, c.length * 2e-5f);
        ExpectVectorNear(v, c.unit, 2e-5f, "normalised");
        cRVector w;
        EXPECT_NEAR(w.SetNormalised(c.v), c.length, c.length * 2e-5f);
        ExpectVectorNear(w, c.unit, 2e-5f, "set normalised");
    }
    cRVector zero = {0, 0, 0};
    zero.Normalise();
    // Dividing by the zero length would give 0 / 0, which is not a number, so a zero vector must
    // skip the division.
    EXPECT_FALSE(std::signbit(zero.x) || std::isnan(zero.y));
}

TEST_F(MathsTest, LengthsUseTheTableRoot)
{
    cRVector v = {3, 12, 4};
    // The squared length is 9 + 144 + 16 = 169, and 9 + 16 = 25 without Y. Comparing with Rsqrt
    // rather than 13 and 5 ties the methods to the table root.
    EXPECT_EQ(v.Length(), Rsqrt(169));
    EXPECT_EQ(v.LengthXZ(), Rsqrt(25));
    EXPECT_EQ(v.LengthXZSquared(), 25.0f);
    EXPECT_EQ(v.Dot({1, 2, 3}), 39.0f);
    EXPECT_EQ(cRVector::DotOf({1, 0, 2}, {4, 5, 6}), 16.0f);
}

// Each component needs the old values of the other two, so the result must be complete before it
// is stored. For (1, 2, 3) × (4, 5, 6), y is 3·4 − 1·6 = 6; with x already overwritten by −3 it
// would come out as 3·4 + 3·6 = 30.
TEST_F(MathsTest, CrossMayWriteIntoEitherArgument)
{
    struct Case
    {
        cRVector a, b, expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases)
    {
        cRVector fresh;
        fresh.Cross(c.a, c.b);
        ExpectVectorNear(fresh, c.expected, 0, "fresh");
        cRVector a = c.a;
        a.Cross(a, c.b);
        ExpectVectorNear(a, c.expected, 0, "into a");
        cRVector b = c.b;
        b.Cross(c.a, b);
        ExpectVectorNear(b, c.expected, 0, "into b");
    }
}

TEST_F(MathsTest, TransformRowVectorsWithAndWithoutTranslation)
{
    cRMatrix m = Rigid(0, kPi / 2, 0, {10, 20, 30});   // X → (0, 0, −1)
    cRVector p = {1, 2, 3};
    // The turn takes (1, 2, 3) to (3, 2, −1), and the translation (10, 20, 30) makes that (13, 22,
    // 29). Rotate below stops before the translation.
    ExpectVectorNear(p.Transformed(m), {13, 22, 29}, 1e-5f, "transformed");
    cRVector q = p;
    q.Transform(m);
    ExpectVectorNear(q, {13, 22, 29}, 1e-5f, "transform");
    cRVector d = p;
    ExpectVectorNear(d.Rotate(m), {3, 2, -1}, 1e-5f, "rotate");
    // Scale, add and divide hand back new vectors: each line starts again from p = (1, 2, 3).
    ExpectVectorNear(p.Vector3Scale(2), {2, 4, 6}, 0, "scale");
    ExpectVectorNear(p.Vector3Add({1, 1, 1}), {2, 3, 4}, 0, "add");
    ExpectVectorNear(p.Divided(2), {0.5f, 1, 1.5f}, 0, "divided");
}

TEST_F(MathsTest, FreshMatricesMoveScaleAndTurn)
{
    // The tolerance is 0 because both sides are built from the same numbers and table entries.
    ExpectMatrixNear(cRMatrix::Translation(1, 2, 3), Translation(1, 2, 3), 0, "translation");
    ExpectMatrixNear(cRMatrix::Scaling(2, 3, 4), cRMatrix().SetValues(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1), 0,
                     "scaling");
    ExpectMatrixNear(cRMatrix::TurnX(0.7f), RotX(0.7f), 0, "turn x");
    ExpectMatrixNear(cRMatrix::TurnY(-1.2f), RotY(-1.2f), 0, "turn y");
    // Scaled first, then moved: A × B applies A first.
    cRMatrix placed = cRMatrix::Scaling(2, 3, 4);
    // (1, 1, 1) becomes (2, 3, 4) and then (3, 5, 7). The other order would move first and give
    // (4, 9, 16).
    placed.Multiply(cRMatrix::Translation(1, 2, 3));
    ExpectVectorNear(cRVector{1, 1, 1}.Transformed(placed), {3, 5, 7}, 0, "scaled then moved");
}

// t is the place of the point's foot along the segment, 0 at a and 1 at b, and is not clamped. For
// (0.5, 0, −3) it is 0.5·2 / 4 = 0.25. Outside 0 to 1 the distance returned is −1, so a caller
// must test the sign before using it as a length.
TEST_F(MathsTest, DistanceToSegmentInsideAndBeyondItsEnds)
{
    struct Case
    {
        cRVector point;
        float distance, t;
    };
    // The segment from (0, 0, 0) to (2, 0, 0).
    const Case cases[] = {
        {{1, 1, 0}, 1, 0.5f},
        {{2, 0, 0}, 0, 1},          // exactly at b: inside
        {{0, 0, 0}, 0, 0},          // exactly at a: inside
        {{0.5f, 0, -3}, 3, 0.25f},
        {{-1, 1, 0}, -1, -0.5f},    // beyond a: no distance, but t is written
        {{3, 0, 0}, -1, 1.5f},      // beyond b
    };
    for (const Case& c : cases)
    {
        // 99 is none of the expected values, so a call that left t unwritten would show.
        float t = 99;
        float distance = c.point.DistanceToSegment({0, 0, 0}, {2, 0, 0}, t);
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.point.x << ", " << c.point.z;
        EXPECT_EQ(t, c.t) << c.point.x << ", " << c.point.z;
    }
}

TEST_F(MathsTest, SettersWriteTheirElements)
{
    struct Case
    {
        const char* name;
        cRMatrix (*build)();
        float expected[16];
    };
    // SetDiagonal fills only the three axis scales and puts 1 in the last corner, so its matrix
    // still moves points as an affine one.
    const Case cases[] = {
        {"identity", [] { return Identity(); }, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"diagonal", [] { return cRMatrix().SetDiagonal(3); }, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}},
        {"values", [] { return cRMatrix().SetValues(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); },
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"reset rotation",
            [] {
                // None of the axis or fourth-column elements starts at its identity value, so each
                // has to be written. The translation 7, 8, 9 must come through.
                cRMatrix m = cRMatrix().SetValues(2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 7, 8, 9, 6);
                m.ResetRotation();
                return m;
            },
            {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}},
        {"shear",
            [] {
                // This matrix starts uninitialised, so the setter has to write all sixteen
                // elements, not just the shear.
                cRMatrix m;
                m.SetShearXY(0.5f);
                return m;
            },
            {1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"scale axes",
            [] {
                // Only the three axis rows are doubled; the translation 10, 11, 12 keeps its
                // place.
                cRMatrix m = cRMatrix().SetValues(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1);
                m.ScaleAxes(2);
                return m;
            },
            {2, 4, 6, 0, 8, 10, 12, 0, 14, 16, 18, 0, 10, 11, 12, 1}},
    };
    for (const Case& c : cases)
    {
        cRMatrix m = c.build();
        for (int k = 0; k < 16; k++)
            EXPECT_EQ(m.m[k], c.expected[k]) << c.name << ", element " << k;
    }
    // The shear adds half of y to x: 1 + 0.5 · 2 = 2, while y and z stay.
    cRVector p = {1, 2, 3};
    cRMatrix shear;
    shear.SetShearXY(0.5f);
    ExpectVectorNear(p.Transformed(shear), {2, 2, 3}, 0, "x + s·y");
}

// Turning about an own axis puts the rotation on the left, which mixes the axis rows; turning
// about a world axis puts it on the right, which changes the components within each row. Every
// method runs with four angles from a start that is already turned and moved, so the two orders
// cannot be confused.
TEST_F(MathsTest, TurnsAboutOwnAndWorldAxes)
{
    struct Case
    {
        const char* name;
        void (cRMatrix::*turn)(float);
        cRMatrix (*rotation)(float);
        bool world;   // M × Rot instead of Rot × M
    };
    const Case cases[] = {
        {"RotateX", &cRMatrix::RotateX, RotX, false},
        {"RotateY", &cRMatrix::RotateY, RotY, false},
        {"RotateZ", &cRMatrix::RotateZ, RotZ, false},
        {"RotateWorldY", &cRMatrix::RotateWorldY, RotY, true},
        {"RotateWorldZ", &cRMatrix::RotateWorldZ, RotZ, true},
    };
    const float angles[] = {0.3f, -1.2f, kPi / 2, 2.9f};
    const cRMatrix start = Rigid(0.7f, -0.4f, 1.1f, {5, -6, 7});
    for (const Case& c : cases)
        for (float a : angles)
        {
            cRMatrix m = start;
            (m.*c.turn)(a);
            // Rot × M leaves the translation row alone, but M × Rot turns it as well, so the
            // expected row is put back by hand below.
            cRMatrix expected = c.world ? Times(start, c.rotation(a)) : Times(c.rotation(a), start);
            // The translation row is never turned.
            expected.m[12] = 5;
            expected.m[13] = -6;
            expected.m[14] = 7;
            ExpectMatrixNear(m, expected, 1e-6f, c.name);
        }
}

TEST_F(MathsTest, QuarterTurnAboutYOfTheIdentity)
{
    cRMatrix m = Identity();
    m.RotateY(kPi / 2);
    ExpectVectorNear(Row(m, 0), {0, 0, -1}, 1e-7f, "X axis");
    ExpectVectorNear(Row(m, 2), {1, 0, 0}, 1e-7f, "Z axis");

    // Unlike a full product with the rotation, RotateWorldY turns the object where it stands: (1,
    // 2, 3) stays exact.
    cRMatrix moved = Translation(1, 2, 3);
    moved.RotateWorldY(kPi / 2);
    EXPECT_EQ(moved.m[12], 1.0f);
    EXPECT_EQ(moved.m[13], 2.0f);
    EXPECT_EQ(moved.m[14], 3.0f);
    ExpectVectorNear(Row(moved, 0), {0, 0, -1}, 1e-7f, "world X axis");
}

// The angles are not taken in argument order: the first turns about Z, the third about X and the
// second about Z again, each with its sign reversed. The single-angle triples tell the three
// apart.
TEST_F(MathsTest, EulerAnglesAreThreeTurnsAboutZXZ)
{
    const float triples[][3] = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}, {0.3f, -1.1f, 2.0f}, {3.0f, 1.0f, -2.5f}};
    for (const auto& t : triples)
    {
        // The nines must be overwritten. The 7s in the fourth column and the 4, 5, 6, 8 of the
        // last row must not, as SetEuler writes the nine rotation elements only.
        cRMatrix m = cRMatrix().SetValues(9, 9, 9, 7, 9, 9, 9, 7, 9, 9, 9, 7, 4, 5, 6, 8);
        m.SetEuler(t[0], t[1], t[2]);
        cRMatrix expected = Times(Times(RotZ(-t[0]), RotX(-t[2])), RotZ(-t[1]));
        for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
            EXPECT_NEAR(m.m[k], expected.m[k], 1e-6f) << t[0] << " " << t[1] << " " << t[2] << ", element " << k;
        for (int k : {3, 7, 11})
            EXPECT_EQ(m.m[k], 7.0f);
        EXPECT_EQ(m.m[12], 4.0f);
        EXPECT_EQ(m.m[15], 8.0f);
    }
}

TEST_F(MathsTest, ProductsApplyTheLeftMatrixFirst)
{
    const cRMatrix a = Rigid(0.4f, 0.1f, -0.9f, {1, 2, 3});
    const cRMatrix b = Rigid(-1.3f, 0.6f, 0.2f, {-4, 5, 0.5f});
    const cRVector p = {0.3f, -2, 7};
    // Moving the point through a and then b fixes the meaning of the product without relying on
    // any multiply method.
    cRVector viaBoth = p.Transformed(a).Transformed(b);

    cRMatrix m = a;
    m.Multiply(b);
    ExpectVectorNear(p.Transformed(m), viaBoth, 1e-5f, "Multiply");
    m = a;
    m.MultiplyBy(b);
    ExpectVectorNear(p.Transformed(m), viaBoth, 1e-5f, "MultiplyBy");
    m = a;
    cRMatrix copy = m.MultiplyCopy(b);
    // MultiplyCopy changes the matrix it is called on and returns the same result as well.
    EXPECT_TRUE(copy.IsEqual(m));
    ExpectVectorNear(p.Transformed(m), viaBoth, 1e-5f, "MultiplyCopy");
    // For the Pre forms the matrix starts as b and a goes in front, so the product is still a × b.
    m = b;
    m.PreMultiply(a);
    ExpectVectorNear(p.Transformed(m), viaBoth, 1e-5f, "PreMultiply");
    m = b;
    m.PreMultiplyBy(a);
    ExpectVectorNear(p.Transformed(m), viaBoth, 1e-5f, "PreMultiplyBy");

    // SetProduct writes the affine part only.
    m.SetValues(9, 9, 9, 7, 9, 9, 9, 7, 9, 9, 9, 7, 9, 9, 9, 7);
    // The result comes from the two arguments alone; the nines and 7s already in m play no part in
    // it.
    m.SetProduct(a, b);
    ExpectVectorNear(p.Transformed(m), viaBoth, 1e-5f, "SetProduct");
    for (int k : {3, 7, 11, 15})
        EXPECT_EQ(m.m[k], 7.0f);
}

TEST_F(MathsTest, MultiplyMayTakeItself)
{
    const cRMatrix a = Rigid(0.4f, 0.1f, -0.9f, {1, 2, 3});
    // The argument is a separate copy, so this product is computed without the operands sharing
    // storage.
    cRMatrix expected = Times(a, cRMatrix(a));
    cRMatrix m = a;
    // Here the argument is the matrix being written. Storing elements while the product is still
    // being formed would feed new values into later sums, and the zero tolerance would show it.
    m.Multiply(m);
    ExpectMatrixNear(m, expected, 0, "M × M");
    m = a;
    m.PreMultiply(m);
    ExpectMatrixNear(m, expected, 0, "M × M before");
}

TEST_F(MathsTest, IsEqualComparesEveryElementExactly)
{
    const cRMatrix a = Rigid(0.4f, 0.1f, -0.9f, {1, 2, 3});
    EXPECT_TRUE(a.IsEqual(a));
    for (int k = 0; k < 16; k++)
    {
        cRMatrix b = a;
        // nextafterf moves the element by the smallest step a float allows, so any tolerance in
        // IsEqual, or an element left out of it, makes the check fail.
        b.m[k] = nextafterf(b.m[k], 100.0f);
        EXPECT_FALSE(a.IsEqual(b)) << k;
    }
}

// For a rotation R with translation t, the inverse is R transposed with translation −t · Rᵀ, which
// for a pure shift is just −t. That holds only while the axes are of unit length and square to
// each other, so every matrix here is a rotation with a translation.
TEST_F(MathsTest, RigidInverseUndoesTheMatrix)
{
    cRMatrix shift = Translation(1, 2, 3);
    shift.InvertRigid();
    EXPECT_EQ(shift.m[12], -1.0f);
    EXPECT_EQ(shift.m[13], -2.0f);
    EXPECT_EQ(shift.m[14], -3.0f);

    const cRMatrix cases[] = {
        Identity(),
        Translation(-5, 0.5f, 8),
        Rigid(0.7f, 0, 0, {0, 0, 0}),
        Rigid(0.7f, -2.1f, 1.4f, {10, -20, 30}),
        Rigid(kPi, kPi / 2, -kPi / 3, {0.1f, 0.2f, 0.3f}),
    };
    const cRVector p = {1.5f, -0.25f, 4};
    for (const cRMatrix& m : cases)
    {
        // Left uninitialised, so the copying form must fill the whole matrix, fourth column
        // included.
        cRMatrix inverse;
        inverse.SetRigidInverse(m);
        // Both orders are checked: a wrong translation could otherwise hide on one side.
        ExpectMatrixNear(Times(inverse, m), Identity(), 1e-5f, "inverse × M");
        ExpectMatrixNear(Times(m, inverse), Identity(), 1e-5f, "M × inverse");
        ExpectVectorNear(p.Transformed(m).Transformed(inverse), p, 1e-5f, "there and back");
        cRMatrix inPlace = m;
        // In-place inversion must read its old elements before replacing them; zero tolerance
        // demands the same arithmetic as the copying form.
        ExpectMatrixNear(inPlace.InvertRigid(), inverse, 0, "in place");
    }

    // The in-place form leaves the fourth column; the copying form sets it.
    cRMatrix odd = Rigid(0.2f, 0.3f, 0.4f, {1, 1, 1});
    odd.m[3] = odd.m[7] = odd.m[11] = 5;
    odd.m[15] = 6;
    cRMatrix inverse;
    inverse.SetRigidInverse(odd);
    EXPECT_EQ(inverse.m[3] + inverse.m[7] + inverse.m[11], 0.0f);
    EXPECT_EQ(inverse.m[15], 1.0f);
    odd.InvertRigid();
    EXPECT_EQ(odd.m[3] + odd.m[7] + odd.m[11], 15.0f);
    EXPECT_EQ(odd.m[15], 6.0f);
}

// Each result component is the dot of the vector with one axis row: (1, 2, 3) · (1, 0, −1) = −2,
// and the other rows give −2 too. The translation is then added as it is. The ordinary transform
// would dot with the columns and give −6 + 10 = 4 for x.
TEST_F(MathsTest, TransformTransposedDotsTheAxisRows)
{
    cRMatrix m = cRMatrix().SetValues(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 20, 30, 1);
    ExpectVectorNear(m.TransformTransposed({1, 0, -1}), {-2 + 10, -2 + 20, -2 + 30}, 0, "transposed");
}

TEST_F(MathsTest, OrthonormaliseKeepsTheYDirection)
{
    // Axes far from square come out square, though X and Z then keep the length Y × Z has.
    cRMatrix m = cRMatrix().SetValues(2, 0.1f, 0, 0, 0.2f, 3, 0.1f, 0, 0, -0.3f, 0.5f, 0, 4, 5, 6, 1);
    m.Orthonormalise();
    cRVector x = Row(m, 0), y = Row(m, 1), z = Row(m, 2);
    // Y is the axis the others are fitted to: it is only scaled to unit length, so it must match
    // plain normalising exactly.
    cRVector yWas = {0.2f, 3, 0.1f};
    yWas.Normalise();
    ExpectVectorNear(y, yWas, 0, "Y");
    EXPECT_NEAR(x.Dot(y), 0, 1e-6f);
    EXPECT_NEAR(x.Dot(z), 0, 1e-6f);
    EXPECT_NEAR(y.Dot(z), 0, 1e-6f);
    cRVector yz;
    // X must be Y × Z and not Z × Y, or the matrix would turn into a mirror image.
    yz.Cross(y, z);
    ExpectVectorNear(x, yz, 1e-4f, "X = Y × Z");
    EXPECT_EQ(m.m[12], 4.0f);

    // A rotation worn by rounding, as an eased matrix is, comes back to unit axes.
    cRMatrix worn = Rigid(0.4f, -0.7f, 1.9f, {1, 2, 3});
    // One element of each axis row is put off by up to about 0.01, so both lengths and right
    // angles are disturbed.
    worn.m[0] *= 1.01f;
    worn.m[5] -= 0.01f;
    worn.m[9] += 0.01f;
    worn.Orthonormalise();
    for (int row = 0; row < 3; row++)
        EXPECT_NEAR(Row(worn, row).Length(), 1, 2e-4f) << row;
    EXPECT_NEAR(Row(worn, 0).Dot(Row(worn, 2)), 0, 1e-6f);
}

// Z becomes the unit direction, X lies level at right angles to it, and Y is Z × X. For (−3, 0,
// 0), world up × Z gives X = (0, 0, 1). Straight up or down that cross product vanishes, and X is
// taken as (1, 0, 0) instead. The return value is the length of the direction as it was passed in.
TEST_F(MathsTest, LookAlongPointsZAndKeepsXOnTheGround)
{
    struct Case
    {
        cRVector dir;
        float length;
        cRVector x, y, z;
    };
    const Case cases[] = {
        {{0, 0, 5}, 5, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 2, 0}, 2, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},    // straight up: Y = Z × X
        {{0, -1, 0}, 1, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{-3, 0, 0}, 3, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 0, -2}, 2, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // backwards is not vertical
    };
    for (const Case& c : cases)
    {
        cRMatrix m = Translation(7, 8, 9);
        EXPECT_NEAR(m.LookAlong(c.dir), c.length, c.length * 2e-5f);
        ExpectVectorNear(Row(m, 0), c.x, 1e-5f, "X");
        ExpectVectorNear(Row(m, 1), c.y, 1e-5f, "Y");
        ExpectVectorNear(Row(m, 2), c.z, 1e-5f, "Z");
        // Only the axes are rewritten; the matrix keeps its place.
        EXPECT_EQ(m.m[12], 7.0f);
    }

    cRMatrix m = Translation(1, 0, 0);
    m.LookAlong({1, 2, -3});
    // X has a height of exactly 0, with no rounding left over, so the result never leans sideways.
    EXPECT_EQ(m.m[1], 0.0f);
    cRVector x = Row(m, 0), y = Row(m, 1), z = Row(m, 2);
    EXPECT_NEAR(x.Dot(y), 0, 1e-5f);
    EXPECT_NEAR(y.Dot(z), 0, 1e-5f);
    // Y must point into the upper half even though the direction climbs.
    EXPECT_GT(y.y, 0.0f);
}

// A zero direction has no heading, so the return value 0 is the caller's only sign that nothing
// was written. LookAt meets the same case when the target is the matrix's own translation.
TEST_F(MathsTest, LookAlongAZeroDirectionChangesNothing)
{
    const cRMatrix start = Rigid(0.3f, 0.2f, 0.1f, {1, 2, 3});
    cRMatrix m = start;
    EXPECT_EQ(m.LookAlong({0, 0, 0}), 0.0f);
    EXPECT_TRUE(m.IsEqual(start));
    EXPECT_EQ(m.LookAt({1, 2, 3}), 0.0f);
    EXPECT_TRUE(m.IsEqual(start));
}

TEST_F(MathsTest, LookAtTurnsTowardsAPointFromItsOwnPlace)
{
    cRMatrix m = Translation(1, 2, 3);
    EXPECT_NEAR(m.LookAt({1, 2, 13}), 10, 1e-3f);
    ExpectVectorNear(Row(m, 2), {0, 0, 1}, 0, "Z");
    // From (1, 2, 3) to (4, 2, 7) is (3, 0, 4): length 5, direction (0.6, 0, 0.8). Using the
    // target itself as the direction would fail here.
    EXPECT_NEAR(m.LookAt({4, 2, 7}), 5, 1e-3f);
    ExpectVectorNear(Row(m, 2), {0.6f, 0, 0.8f}, 1e-4f, "Z");

    cRMatrix rolled = Translation(0, 0, 0);
    cRMatrix plain = rolled;
    // The roll is a turn about the new Z axis after the look, so both routes must agree to the
    // last bit.
    EXPECT_NEAR(rolled.LookAlongRoll({1, 1, 1}, 0.5f), 1.7320508f, 1e-4f);
    plain.LookAlong({1, 1, 1});
    plain.RotateZ(0.5f);
    EXPECT_TRUE(rolled.IsEqual(plain));
}

// The diagonal sums to −1, which makes w zero. A conversion that divided by w would fail here, so
// the largest component has to be found from the diagonal another way.
TEST_F(MathsTest, QuaternionOfAHalfTurnAboutY)
{
    const cRMatrix half = cRMatrix().SetValues(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    cRQuaternion q;
    q.SetFromMatrix(half);
    EXPECT_EQ(q.x, 0.0f);
    // The sign of y is free, since q and −q stand for the same turn.
    EXPECT_EQ(fabsf(q.y), 1.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
    cRMatrix back;
    back.SetFromQuaternion(q);
    ExpectMatrixNear(back, half, 0, "back");
}

TEST_F(MathsTest, QuaternionRoundTripGivesTheMatrixBack)
{
    // Ordinary turns and half turns about the three axes and between them, so that every
    // branch of the conversion is taken.
    const cRMatrix cases[] = {
        Identity(),
        Rigid(0.5f, 0, 0, {0, 0, 0}),
        Rigid(0.3f, -1.1f, 2.0f, {0, 0, 0}),
        Rigid(kPi, 0, 0, {0, 0, 0}),
        Rigid(0, kPi, 0, {0, 0, 0}),
        Rigid(0, 0, kPi, {0, 0, 0}),
        Rigid(kPi, 0, kPi / 2, {0, 0, 0}),
        Rigid(kPi / 2, kPi, 0, {0, 0, 0}),
        Rigid(2.9f, 0.1f, -0.2f, {0, 0, 0}),
        Rigid(0.05f, 3.1f, 0.02f, {0, 0, 0}),
    };
    for (const cRMatrix& m : cases)
    {
        cRQuaternion q;
        q.SetFromMatrix(m);
        // A unit quaternion is what SetFromQuaternion needs to give back a pure rotation.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
        cRMatrix back;
        back.SetFromQuaternion(q);
        ExpectMatrixNear(back, m, 2e-4f, "round trip");
    }
}

// The trip through a matrix loses the sign of the quaternion: (0.5, −0.5, 0.5, −0.5) may come back
// with all four signs reversed. Each input has unit length, as a turn must.
TEST_F(MathsTest, QuaternionFromMatrixAndBackGivesPlusOrMinusQ)
{
    cRQuaternion turns[] = {
        {0, 0, 0, 1},
        {0.6f, 0, 0, 0.8f},
        {0, 0, -1, 0},
        {0.5f, -0.5f, 0.5f, -0.5f},
        {0.1f, 0.7f, -0.1f, 0.7f},
        {-0.70710677f, 0, 0.70710677f, 0},
    };
    for (cRQuaternion t : turns)
    {
        cRMatrix m;
        m.SetFromQuaternion(t);
        cRQuaternion q;
        q.SetFromMatrix(m);
        // A negative dot product means the opposite sign came back, so one factor for all four
        // components lines the two up. Comparing absolute values instead would miss a single wrong
        // sign.
        float sign = (q.x * t.x + q.y * t.y + q.z * t.z + q.w * t.w) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x * sign, t.x, 1e-4f);
        EXPECT_NEAR(q.y * sign, t.y, 1e-4f);
        EXPECT_NEAR(q.z * sign, t.z, 1e-4f);
        EXPECT_NEAR(q.w * sign, t.w, 1e-4f);
    }
}

TEST_F(MathsTest, AxisAngleFormsTurnIntoEachOther)
{
    // In the axis-angle form x, y, z hold the axis and w holds the whole angle in radians; the
    // quaternion made from it holds the sine and cosine of half that angle.
    cRQuaternion axisAngle = {0, 1, 0, 1.0f};
    cRQuaternion q;
    q.SetFromAxisAngle(axisAngle);
    EXPECT_EQ(q.y, Rsin(0.5f));
    EXPECT_EQ(q.w, Rcos(0.5f));
    cRMatrix m;
    m.SetFromQuaternion(q);
    ExpectMatrixNear(m, RotY(1.0f), 2e-3f, "a turn about Y");

    cRQuaternion back;
    back.SetAxisAngleOf(q);
    EXPECT_NEAR(back.x, 0, 1e-6f);
    EXPECT_NEAR(back.y, 1, 1e-3f);
    EXPECT_NEAR(back.w, 1.0f, 1e-3f);   // the half angle was read from the nearest table step
    // Source and target are one object here, so w must be read before it is overwritten.
    q.SetAxisAngleOf(q);
    EXPECT_EQ(q.w, back.w);
}

// The turn keeps its axis and has its angle multiplied by f: 0.8 · 0.5 gives 0.4, and −1 gives the
// opposite turn. The expected matrices have no translation, so the (3, 4, 5) set before the call
// must be cleared, even with f = 1.
TEST_F(MathsTest, ScaleRotationTurnsTheSameAxisFurtherOrLess)
{
    struct Case
    {
        float angle, f;
    };
    const Case cases[] = {{0.8f, 0.5f}, {1.2f, 1.0f}, {0.4f, 2.0f}, {2.0f, 0.05f}, {0.6f, -1.0f}};
    for (const Case& c : cases)
    {
        cRMatrix m = Rigid(0, c.angle, 0, {3, 4, 5});
        m.ScaleRotation(c.f);
        ExpectMatrixNear(m, RotY(c.angle * c.f), 3e-3f, "scaled");
    }
}

TEST_F(MathsTest, ScaleRotationOfATurnTooSmallForAnAxis)
{
    // Half the angle is 0.00075, and its sine is about the same. Too short to give an axis, it
    // counts as no turn: the result is the full identity, translation included.
    cRMatrix m = Rigid(0.0015f, 0, 0, {3, 4, 5});   // vector part below 0.001
    m.ScaleRotation(0.5f);
    EXPECT_TRUE(m.IsEqual(Identity()));
}

TEST_F(MathsTest, ScaleRotationLeavesAMatrixWhoseAngleComesOutZero)
{
    // A turn with axes a little long: the table root puts w above 1, the angle is 0 and the
    // matrix, translation and all, stays as it was instead of turning into no number.
    cRMatrix m = Rigid(0, 0.01f, 0, {3, 4, 5});
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        m.m[k] *= 1.0001f;
    const cRMatrix start = m;
    m.ScaleRotation(0.5f);
    // Unlike the tiny turn above, which resets the matrix, this case writes nothing at all, so the
    // translation is still there.
    EXPECT_TRUE(m.IsEqual(start));
}

TEST_F(MathsTest, InterpolateBlendsRotationAndTranslation)
{
    const cRMatrix from = Rigid(0, 0.2f, 0, {0, 0, 0});
    const cRMatrix to = Rigid(0, 1.4f, 0, {10, -4, 2});
    struct Case
    {
        float t;
        cRMatrix expected;
    };
    const Case cases[] = {
        {0.0f, from},
        {1.0f, to},
        {0.5f, Rigid(0, 0.8f, 0, {5, -2, 1})},
        {0.25f, Rigid(0, 0.5f, 0, {2.5f, -1, 0.5f})},
    };
    for (const Case& c : cases)
    {
        cRMatrix m = Identity();
        m.Interpolate(from, to, c.t);
        ExpectMatrixNear(m, c.expected, 2e-3f, "blend");
    }
}

TEST_F(MathsTest, InterpolateWritesNothingOncePlacementsAgree)
{
    // Sixteen different values that no blend of the two placements would give, so any write shows.
    const cRMatrix sentinel = cRMatrix().SetValues(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const cRMatrix from = Rigid(0.2f, 0.3f, 0.4f, {1, 2, 3});
    cRMatrix near = from;
    // A difference of 0.009 in a compared element still counts as agreement, while 0.011 further
    // down does not.
    near.m[12] += 0.009f;
    near.m[0] -= 0.009f;
    near.m[4] += 0.5f;    // m4, m6, m8 and m9 are not compared
    near.m[9] -= 0.5f;
    const cRMatrix* agreeing[] = {&from, &near};
    for (const cRMatrix* to : agreeing)
    {
        cRMatrix m = sentinel;
        m.Interpolate(from, *to, 0.5f);
        // The output keeps its old contents here, so a caller must not pass an uninitialised
        // matrix and expect a copy of either placement.
        EXPECT_TRUE(m.IsEqual(sentinel));
    }
    cRMatrix apart = from;
    apart.m[14] += 0.011f;
    cRMatrix m = sentinel;
    m.Interpolate(from, apart, 0.5f);
    EXPECT_FALSE(m.IsEqual(sentinel));
}

TEST_F(MathsTest, InterpolateEasesAMatrixTowardsItsTargetAndStops)
{
    cRMatrix pose = Rigid(0.1f, -0.5f, 0.2f, {0, 5, -10});
    const cRMatrix target = Rigid(-0.3f, 1.0f, 0.6f, {4, 2, 8});

    // Easing with the matrix itself as the start is how the cameras use it.
    cRMatrix copy = pose;
    // The reference result comes from a separate start matrix; easing in place must match it
    // exactly, so the start is read in full before the output is written.
    cRMatrix viaCopy;
    viaCopy.Interpolate(copy, target, 0.05f);
    cRMatrix same = pose;
    same.Interpolate(same, target, 0.05f);
    EXPECT_TRUE(same.IsEqual(viaCopy));

    // The steps shrink until they fall below the table's resolution; the matrix then holds.
    int ticks = 0;
    // Each tick covers 5% of what is left. The largest gap, 18 in z, is below 0.01 after about 146
    // ticks, so 2,000 is reached only if the matrix never settles.
    for (; ticks < 2000; ticks++)
    {
        cRMatrix before = pose;
        pose.Interpolate(pose, target, 0.05f);
        if (pose.IsEqual(before))
            break;
    }
    EXPECT_LT(ticks, 2000);
    for (int k : {12, 13, 14})
        EXPECT_NEAR(pose.m[k], target.m[k], 0.01f) << k;
    for (int k : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_NEAR(pose.m[k], target.m[k], 0.02f) << k;
    // Hundreds of blends fed back into themselves must not stretch or skew the axes.
    EXPECT_NEAR(Row(pose, 0).Length(), 1, 1e-3f);
    EXPECT_NEAR(Row(pose, 0).Dot(Row(pose, 1)), 0, 1e-3f);
}

// Each channel is multiplied by 255, rounded to the nearest whole number with halves going to the
// even one, and cut to its low 8 bits. Nothing clamps, so 1.2 does not become full brightness but
// 306 − 256 = 50. Callers must keep channels between 0 and 1 if they want no wrapping.
TEST_F(MathsTest, ColourToBytesRoundsToEvenAndWraps)
{
    struct Case
    {
        cRColour colour;
        uint8_t b, g, r, a;
    };
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, 0, 128, 255, 255},      // 127.5 rounds to the even 128
        {{1.2f, 0, 0, 1}, 0, 0, 50, 255},         // 306 mod 256
        {{0, 0, 0, 0}, 0, 0, 0, 0},
        {{0.25f, 0.75f, 1.0f / 255, 0.998f}, 1, 191, 64, 254},
        {{-0.1f, 0, 0, 1}, 0, 0, 230, 255},       // −26 keeps its low 8 bits
    };
    for (const Case& c : cases)
    {
        cRColour32 c32;
        c32.SetFromColour(c.colour);
        EXPECT_EQ(c32.b, c.b) << c.colour.r;
        EXPECT_EQ(c32.g, c.g) << c.colour.r;
        EXPECT_EQ(c32.r, c.r) << c.colour.r;
        EXPECT_EQ(c32.a, c.a) << c.colour.r;
        cRColour32 same;
        // The form that takes four floats has to pack the same bytes as the one that takes a
        // colour.
        same.SetRGBA(c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        EXPECT_EQ(Packed(same), Packed(c32));
    }
}

TEST_F(MathsTest, ColourBytesSitInMemoryAsAARRGGBB)
{
    cRColour32 c;
    c.SetFromColour({1, 0.5f, 0, 1});
    // Alpha and red are 0xFF, green is 128 or 0x80, and blue is 0.
    EXPECT_EQ(Packed(c), 0xFFFF8000u);
    c.SetWhite();
    EXPECT_EQ(Packed(c), 0xFFFFFFFFu);
    c.SetBlack();
    EXPECT_EQ(Packed(c), 0xFF000000u);
    // Grey fills the three colour channels alike and leaves the colour opaque.
    c.SetGrey(0.5f);
    EXPECT_EQ(Packed(c), 0xFF808080u);
    cRColour32 copy;
    copy.Copy(c);
    EXPECT_EQ(Packed(copy), 0xFF808080u);
}

TEST_F(MathsTest, EveryByteSurvivesTheTripThroughFloats)
{
    for (int v = 0; v < 256; v++)
    {
        // The four channels follow different patterns as v runs, so two swapped channels would
        // show.
        cRColour32 c32 = {(uint8_t)v, (uint8_t)(255 - v), (uint8_t)(v / 2), (uint8_t)(v ^ 0x5A)};
        cRColour c;
        c.SetFromColour32(c32);
        cRColour32 back;
        back.SetFromColour(c);
        ASSERT_EQ(Packed(back), Packed(c32)) << v;
        uint32_t argb = Packed(c32);
        cRColour fromPacked;
        fromPacked.SetFromARGB(&argb);
        // Compares the raw bytes: both ways into floats must give the very same values, not merely
        // close ones.
        ASSERT_EQ(memcmp(&fromPacked, &c, sizeof c), 0) << v;
    }
    uint32_t argb = 0x80FF4000u;
    cRColour c;
    c.SetFromARGB(&argb);
    EXPECT_EQ(c.r, 1.0f);
    // A byte is multiplied by the rounded 1/255 and not divided by 255, which can differ in the
    // last bit; the exact comparison depends on writing it the same way.
    EXPECT_EQ(c.g, 64 * (1.0f / 255));
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 128 * (1.0f / 255));
}

TEST_F(MathsTest, ColourSettersAndSums)
{
    cRColour c(0.1f, 0.2f, 0.3f, 0.4f);
    cRColour sum = c.Sum({0.5f, 0.9f, 1.0f, 0.8f});
    EXPECT_FLOAT_EQ(sum.r, 0.6f);
    EXPECT_FLOAT_EQ(sum.g, 1.1f);   // nothing clamps
    EXPECT_FLOAT_EQ(sum.b, 1.3f);
    EXPECT_FLOAT_EQ(sum.a, 1.2f);
    cRColour scaled = c.ScaledRGB(2);
    EXPECT_FLOAT_EQ(scaled.r, 0.2f);
    EXPECT_FLOAT_EQ(scaled.b, 0.6f);
    // ScaledRGB leaves alpha out, so brightening a colour does not change how transparent it is.
    EXPECT_EQ(scaled.a, 0.4f);
    c.SetGrey(0.25f);
    // SetGrey also sets alpha to 1, dropping the 0.4 the colour had.
    EXPECT_TRUE(c.r == 0.25f && c.g == 0.25f && c.b == 0.25f && c.a == 1.0f);
    c.SetWhite();
    EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 1 && c.a == 1);
    c.SetRGBA(0.5f, 0.6f, 0.7f, 0.8f);
    EXPECT_TRUE(c.r == 0.5f && c.g == 0.6f && c.b == 0.7f && c.a == 0.8f);
}
