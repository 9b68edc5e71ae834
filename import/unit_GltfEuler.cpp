#include "import/unit_GltfImport.h"

#include <QMatrix3x3>
#include <QQuaternion>

#include <cmath>
#include <numbers>

namespace {

// The angle equal to A (mod 2 pi) that lies nearest to Near.
float Nearest(double A, float Near)
{
    const double TwoPi = 2.0 * std::numbers::pi;
    if (!std::isfinite(Near))
        return float(A);
    return float(A + TwoPi * std::round((double(Near) - A) / TwoPi));
}

double Distance(const double (&A)[3], const float (&Near)[3])
{
    double Sum = 0;
    for (int I = 0; I < 3; ++I)
        Sum += std::abs(A[I] - double(Near[I]));
    return Sum;
}

} // namespace

// The stored angles turn by Rz * Ry * Rx (see unit_ScenePose.cpp). In that matrix
// R20 = -sin y, R21 = cos y sin x, R22 = cos y cos x, R10 = sin z cos y, R00 = cos z cos y;
// where cos y is 0, only x - z (or x + z) is known, and x is taken as 0.
void GltfEulerAngles(const QQuaternion &Rotation, float (&Angles)[3], const float (&Near)[3])
{
    const QQuaternion Q = Rotation.normalized();
    const double W = Q.scalar(), X = Q.x(), Y = Q.y(), Z = Q.z();
    const double R00 = 1 - 2 * (Y * Y + Z * Z);
    const double R01 = 2 * (X * Y - W * Z);
    const double R10 = 2 * (X * Y + W * Z);
    const double R11 = 1 - 2 * (X * X + Z * Z);
    const double R20 = 2 * (X * Z - W * Y);
    const double R21 = 2 * (Y * Z + W * X);
    const double R22 = 1 - 2 * (X * X + Y * Y);
    double A[3];
    if (std::abs(R20) < 1.0 - 1e-7) {
        A[1] = std::asin(std::clamp(-R20, -1.0, 1.0));
        A[0] = std::atan2(R21, R22);
        A[2] = std::atan2(R10, R00);
    } else {
        A[1] = R20 < 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        A[0] = 0;
        A[2] = std::atan2(-R01, R11);
    }
    // The same turn as (x + pi, pi - y, z + pi); take whichever set lies nearer.
    double B[3] = {A[0] + std::numbers::pi, std::numbers::pi - A[1], A[2] + std::numbers::pi};
    for (double *Set : {A, B}) {
        for (int I = 0; I < 3; ++I)
            Set[I] = double(Nearest(Set[I], Near[I]));
    }
    const double(&Best)[3] = Distance(B, Near) < Distance(A, Near) - 1e-9 ? B : A;
    for (int I = 0; I < 3; ++I)
        Angles[I] = float(Best[I]);
}
