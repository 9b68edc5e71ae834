/*
 * Finds where a keyframe belongs in a joint's rotation or position list and inserts it there.
 * AddKeyFrame checks the model and the joint first, then hands the chosen list and its stored
 * count to one template, so both kinds of keyframe follow the same rules. A refusal is written
 * through Why, which must not be null, and comes before anything is changed.
 */
#include "edit/unit_KeyFrameEdits.h"

#include "edit/unit_StructureEdits.h"
#include "model/unit_MS3D.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

template <class TKey>
int PlaceIn(const std::vector<TKey> &Keys, float Time)
{
    // Written as a negated <= so that a NaN time also counts as later; Key.Time > Time would skip
    // it. Times 0, 1, NaN with a new time of 1 give place 2.
    const auto Later = std::find_if(Keys.begin(), Keys.end(), [Time](const TKey &Key) { return !(Key.Time <= Time); });
    return int(Later - Keys.begin());
}

float *ValuesOf(TMS3D_KeyFrameRot &Key)
{
    return Key.Rotation;
}

float *ValuesOf(TMS3D_KeyFramePos &Key)
{
    return Key.Position;
}

template <class TKey>
bool Insert(std::vector<TKey> &Keys, uint16_t &Count, float Time, const float (&Values)[3], QString *Why)
{
    if (std::any_of(Keys.begin(), Keys.end(), [Time](const TKey &Key) { return Key.Time == Time; })) {
        *Why = QStringLiteral("it has a keyframe at that time already");
        return false;
    }
    // Count has 16 bits: with 65,535 keys already there, one more would make it wrap to 0.
    if (Keys.size() >= std::numeric_limits<uint16_t>::max()) {
        *Why = QStringLiteral("it has as many keyframes as a joint can hold");
        return false;
    }
    TKey Key;
    Key.Time = Time;
    std::copy(std::begin(Values), std::end(Values), ValuesOf(Key));
    Keys.insert(Keys.begin() + PlaceIn(Keys, Time), Key);
    // Taken from the list rather than counted up, so the two agree even if they did not before.
    Count = uint16_t(Keys.size());
    return true;
}

} // namespace

int KeyFramePlace(const TMS3D_Joint &Joint, TEntityKind Kind, float Time)
{
    return Kind == TEntityKind::KeyFrameRot ? PlaceIn(Joint.KeyFramesRot, Time) : PlaceIn(Joint.KeyFramesTrans, Time);
}

bool AddKeyFrame(TMS3D_Model &Model, int Joint, TEntityKind Kind, float Time, const float (&Values)[3], QString *Why)
{
    if (!StructureEditable(Model, Why))
        return false;
    if (Joint < 0 || std::size_t(Joint) >= Model.Joints.size()) {
        *Why = QStringLiteral("there is no such joint");
        return false;
    }
    TMS3D_Joint &J = Model.Joints[std::size_t(Joint)];
    return Kind == TEntityKind::KeyFrameRot ? Insert(J.KeyFramesRot, J.NumKeyFramesRot, Time, Values, Why)
                                            : Insert(J.KeyFramesTrans, J.NumKeyFramesTrans, Time, Values, Why);
}
