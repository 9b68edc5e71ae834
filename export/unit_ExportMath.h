#pragma once

// The little vector and rotation math the export needs, in double: the exported transforms
// are rounded to float once, at the end, so that a chain of 100 joints does not gather the
// rounding of 100 float products.

#include "scene/unit_PoseMath.h"

#include <array>
#include <cmath>

namespace ExportMath {

// The pose's own types and rules in double (scene/unit_PoseMath.h), so that the export
// reads angles and blends keys exactly as the 3D view does.
using TVec3 = PoseMath::TVec3<double>;
using TQuat = PoseMath::TQuat<double>;

inline TQuat EulerRotation(const float (&Angles)[3])
{
    return PoseMath::EulerRotation<double>(Angles);
}

using PoseMath::Slerp;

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
