#pragma once

// Adding a keyframe to a joint. Nothing refers to a keyframe by its place, so adding one
// renumbers nothing but the keyframes after it in its own list.

#include "model/unit_EntityAddress.h"

#include <QString>

class TMS3D_Joint;
class TMS3D_Model;

// Where a keyframe at Time goes in the joint's list of Kind (KeyFrameRot or KeyFramePos):
// before the first keyframe that is later or has no number for a time, so that a list in
// time order stays in order.
int KeyFramePlace(const TMS3D_Joint &Joint, TEntityKind Kind, float Time);

// Adds the keyframe at KeyFramePlace with the rotation or position Values. Returns false
// and says why, leaving the model as it was, when the model's structure cannot be changed,
// the joint is not there, already has a keyframe of that kind at exactly that time, or its
// list is full.
bool AddKeyFrame(TMS3D_Model &Model, int Joint, TEntityKind Kind, float Time, const float (&Values)[3],
                 QString *Why);
