// The one key sampler in single precision (the view) and in double (the export): the same
// keys around every time, the same values within float rounding, whatever the list's order.

#include "scene/unit_KeySampler.h"
#include "scene/unit_PoseMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

struct TKey
{
    float Time;
    float Angles[3];
};

bool Usable(const TKey &Key)
{
    return std::isfinite(Key.Time) && std::isfinite(Key.Angles[0]);
}

template <typename T>
PoseMath::TQuat<T> RotationAt(const std::vector<TKey> &Keys, float Time)
{
    return PoseMath::SampleKeys<T>(
               Keys, Time, Usable, [](const TKey &Key) { return PoseMath::EulerRotation<T>(Key.Angles); },
               PoseMath::Slerp<T>)
        .value_or(PoseMath::TQuat<T>{});
}

} // namespace

TEST(KeySampler, SinglePrecisionAndDoubleSampleTheSameKeys)
{
    constexpr float Pi = std::numbers::pi_v<float>;
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // Out of order, two at time 2 (the first counts), one without a time, one without a value.
    const std::vector<TKey> Keys = {{3, {0, Pi / 2, 1}}, {1, {0.3f, 0, 0}}, {2, {0, 0, 2}}, {2, {1, 1, 1}},
                                    {NaN, {3, 3, 3}},    {2.5f, {NaN, 0, 0}}, {5, {-3, 0.5f, Pi}}};
    for (float Time = -1; Time <= 6; Time += 0.125f) {
        SCOPED_TRACE(Time);
        const PoseMath::TKeySpan<float> Single = PoseMath::KeySpanAt<float>(Keys, Time, Usable);
        const PoseMath::TKeySpan<double> Double = PoseMath::KeySpanAt<double>(Keys, Time, Usable);
        EXPECT_EQ(Single.From, Double.From);
        EXPECT_EQ(Single.To, Double.To);
        EXPECT_NE(Single.From, 3);
        EXPECT_NEAR(Single.Fraction, Double.Fraction, 1e-6);
        const PoseMath::TQuat<float> A = RotationAt<float>(Keys, Time);
        const PoseMath::TQuat<double> B = RotationAt<double>(Keys, Time);
        const double Turn = std::abs(double(A.W) * B.W + double(A.X) * B.X + double(A.Y) * B.Y + double(A.Z) * B.Z);
        EXPECT_NEAR(Turn, 1.0, 1e-6);
    }
    EXPECT_EQ(PoseMath::KeySpanAt<float>(std::vector<TKey>{{NaN, {0, 0, 0}}}, 1, Usable).From, -1);
}
