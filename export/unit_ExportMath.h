#pragma once

// The little vector and rotation math the export needs, in double: the exported transforms
// are rounded to float once, at the end, so that a chain of 100 joints does not gather the
// rounding of 100 float products.

#include <algorithm>
#include <array>
#include <cmath>

namespace ExportMath {

struct TVec3
{
    double X = 0, Y = 0, Z = 0;

    TVec3 operator+(const TVec3 &B) const { return {X + B.X, Y + B.Y, Z + B.Z}; }
    TVec3 operator-(const TVec3 &B) const { return {X - B.X, Y - B.Y, Z - B.Z}; }
    TVec3 operator*(double F) const { return {X * F, Y * F, Z * F}; }
    double Dot(const TVec3 &B) const { return X * B.X + Y * B.Y + Z * B.Z; }
    TVec3 Cross(const TVec3 &B) const { return {Y * B.Z - Z * B.Y, Z * B.X - X * B.Z, X * B.Y - Y * B.X}; }
    double Length() const { return std::sqrt(Dot(*this)); }
    bool Finite() const { return std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z); }
};

// W first, as the program's Euler rule builds it; glTF writes it last.
struct TQuat
{
    double W = 1, X = 0, Y = 0, Z = 0;

    TQuat operator*(const TQuat &B) const
    {
        return {W * B.W - X * B.X - Y * B.Y - Z * B.Z, W * B.X + X * B.W + Y * B.Z - Z * B.Y,
                W * B.Y - X * B.Z + Y * B.W + Z * B.X, W * B.Z + X * B.Y - Y * B.X + Z * B.W};
    }
    double Dot(const TQuat &B) const { return W * B.W + X * B.X + Y * B.Y + Z * B.Z; }
    TQuat Normalized() const
    {
        const double L = std::sqrt(Dot(*this));
        return L > 0 && std::isfinite(L) ? TQuat{W / L, X / L, Y / L, Z / L} : TQuat{};
    }
    TVec3 Rotate(const TVec3 &V) const
    {
        const TVec3 Q{X, Y, Z};
        const TVec3 T = Q.Cross(V) * 2.0;
        return V + T * W + Q.Cross(T);
    }
};

// Three stored angles (radians) about the fixed X, then Y, then Z axes, as the program's
// pose reads them (SceneEulerRotation): Z * Y * X. Non-finite angles count as 0.
inline TQuat EulerRotation(const float (&Angles)[3])
{
    const auto Half = [&](int I) { return std::isfinite(Angles[I]) ? double(Angles[I]) / 2 : 0.0; };
    const TQuat Rx{std::cos(Half(0)), std::sin(Half(0)), 0, 0};
    const TQuat Ry{std::cos(Half(1)), 0, std::sin(Half(1)), 0};
    const TQuat Rz{std::cos(Half(2)), 0, 0, std::sin(Half(2))};
    return Rz * Ry * Rx;
}

// The shorter way from A to B, as glTF's LINEAR rotations and the program's slerp take it.
inline TQuat Slerp(const TQuat &A, TQuat B, double F)
{
    double Cos = A.Dot(B);
    if (Cos < 0) {
        B = {-B.W, -B.X, -B.Y, -B.Z};
        Cos = -Cos;
    }
    double Wa = 1 - F, Wb = F;
    if (Cos < 1 - 1e-12) {
        const double Angle = std::acos(std::min(Cos, 1.0));
        const double Sin = std::sin(Angle);
        Wa = std::sin((1 - F) * Angle) / Sin;
        Wb = std::sin(F * Angle) / Sin;
    }
    return TQuat{A.W * Wa + B.W * Wb, A.X * Wa + B.X * Wb, A.Y * Wa + B.Y * Wb, A.Z * Wa + B.Z * Wb}.Normalized();
}

// A rotation followed by a translation, as a 3x4 matrix (row major).
struct TRigid
{
    std::array<double, 12> M = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

    static TRigid From(const TQuat &Q, const TVec3 &T)
    {
        const TQuat R = Q.Normalized();
        const double W = R.W, X = R.X, Y = R.Y, Z = R.Z;
        TRigid Out;
        Out.M = {1 - 2 * (Y * Y + Z * Z), 2 * (X * Y - W * Z),     2 * (X * Z + W * Y),     T.X,
                 2 * (X * Y + W * Z),     1 - 2 * (X * X + Z * Z), 2 * (Y * Z - W * X),     T.Y,
                 2 * (X * Z - W * Y),     2 * (Y * Z + W * X),     1 - 2 * (X * X + Y * Y), T.Z};
        return Out;
    }
    double operator()(int R, int C) const { return M[std::size_t(R * 4 + C)]; }
    TRigid operator*(const TRigid &B) const
    {
        TRigid Out;
        for (int R = 0; R < 3; ++R) {
            for (int C = 0; C < 4; ++C) {
                double Sum = C == 3 ? (*this)(R, 3) : 0.0;
                for (int K = 0; K < 3; ++K)
                    Sum += (*this)(R, K) * B(K, C);
                Out.M[std::size_t(R * 4 + C)] = Sum;
            }
        }
        return Out;
    }
    TVec3 Apply(const TVec3 &V) const
    {
        return {M[0] * V.X + M[1] * V.Y + M[2] * V.Z + M[3], M[4] * V.X + M[5] * V.Y + M[6] * V.Z + M[7],
                M[8] * V.X + M[9] * V.Y + M[10] * V.Z + M[11]};
    }
    TVec3 Turn(const TVec3 &V) const
    {
        return {M[0] * V.X + M[1] * V.Y + M[2] * V.Z, M[4] * V.X + M[5] * V.Y + M[6] * V.Z,
                M[8] * V.X + M[9] * V.Y + M[10] * V.Z};
    }
    // Exact for a rotation and a translation, where a general inverse would lose digits.
    TRigid Inverse() const
    {
        TRigid Out;
        for (int R = 0; R < 3; ++R) {
            for (int C = 0; C < 3; ++C)
                Out.M[std::size_t(R * 4 + C)] = (*this)(C, R);
        }
        for (int R = 0; R < 3; ++R)
            Out.M[std::size_t(R * 4 + 3)] = -(Out(R, 0) * M[3] + Out(R, 1) * M[7] + Out(R, 2) * M[11]);
        return Out;
    }
    bool Finite() const
    {
        for (double V : M) {
            if (!std::isfinite(V))
                return false;
        }
        return true;
    }
};

} // namespace ExportMath
