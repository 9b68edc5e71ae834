#pragma once

// A joint's keys at a time, for the 3D view's pose and for the export alike: before the
// first usable key and after the last the nearest one holds; between two, Blend goes from
// one to the next (a straight line for positions, the shorter way round for rotations).

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace PoseMath {

// Where a time falls among keys, by their places in the list.
template <typename T>
struct TKeySpan
{
    int From = -1;  // the key that holds, or the first of the two blended; -1: no usable key
    int To = -1;    // the second of the two; -1 when From holds alone
    T Fraction = 0; // of the way from From to To
};

// The fraction of the way from the time From to To at Time, within 0 and 1.
template <typename T>
T KeyFraction(float Time, float From, float To)
{
    const T Span = T(To) - T(From);
    if (!(Span > 0))
        return 0;
    const T F = (T(Time) - T(From)) / Span;
    return std::isfinite(F) ? std::clamp(F, T(0), T(1)) : T(0);
}

// The latest usable key at or before Time and the earliest after it; of keys at the same
// time the first in the list counts, so the order of the list matters only there.
template <typename T, typename TKey, typename TUsable>
TKeySpan<T> KeySpanAt(const std::vector<TKey> &Keys, float Time, TUsable Usable)
{
    int Before = -1, After = -1;
    for (int K = 0; K < int(Keys.size()); ++K) {
        const TKey &Key = Keys[std::size_t(K)];
        if (!Usable(Key))
            continue;
        if (Key.Time <= Time) {
            if (Before < 0 || Key.Time > Keys[std::size_t(Before)].Time)
                Before = K;
        } else if (After < 0 || Key.Time < Keys[std::size_t(After)].Time) {
            After = K;
        }
    }
    if (Before < 0 || After < 0)
        return {Before < 0 ? After : Before, -1, T(0)};
    return {Before, After, KeyFraction<T>(Time, Keys[std::size_t(Before)].Time, Keys[std::size_t(After)].Time)};
}

// The keys' value at Time: ValueOf of the key that holds, or Blend of the two around
// Time; none when no key is usable.
template <typename T, typename TKey, typename TUsable, typename TValueOf, typename TBlend>
auto SampleKeys(const std::vector<TKey> &Keys, float Time, TUsable Usable, TValueOf ValueOf, TBlend Blend)
    -> std::optional<decltype(ValueOf(Keys.front()))>
{
    const TKeySpan<T> Span = KeySpanAt<T>(Keys, Time, Usable);
    if (Span.From < 0)
        return std::nullopt;
    const auto From = ValueOf(Keys[std::size_t(Span.From)]);
    if (Span.To < 0)
        return From;
    return Blend(From, ValueOf(Keys[std::size_t(Span.To)]), Span.Fraction);
}

} // namespace PoseMath
