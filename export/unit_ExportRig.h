#pragma once

// The skeleton, its keyframes and the vertices' weights as an export writes them: the
// program's own rules (the hierarchy of TSceneSkeleton, the Euler convention and the key
// sampling of the pose, the weighting rule of SkinInfluencesOf), turned into what glTF and
// OBJ can hold. A joint's keys are read in its own frame: at a key its local transform is
// the translation Position + R(Rotation) * key position and the rotation
// q(Rotation) * q(key rotation). Keys that cannot be exported are left out and equal times
// are pulled apart, each with a warning; what is left is sorted and strictly increasing.

#include "export/unit_ExportMath.h"

#include <vector>

class TMS3D_Model;
struct TMS3D_Sections;
class TExportWarnings;

struct TExportRotationKey
{
    float Time = 0;
    ExportMath::TQuat Value; // the joint's local rotation at Time
};

struct TExportTranslationKey
{
    float Time = 0;
    ExportMath::TVec3 Value; // the joint's local translation at Time
};

// At most four joints with weights that sum to 1; Count 0: the vertex stays as stored.
// Share holds the rule's own weights for the same joints, which the program's pose blends
// as they are, whatever they add up to.
struct TExportInfluence
{
    int Count = 0;
    int Joint[4] = {0, 0, 0, 0};
    float Weight[4] = {0, 0, 0, 0};
    float Share[4] = {0, 0, 0, 0};
};

class TExportRig
{
public:
    // Per joint, in the model's order.
    std::vector<int> Parent; // -1 for a root, after the program's rules for missing parents and loops
    std::vector<int> Order;  // each parent before its children
    std::vector<ExportMath::TVec3> RestTranslation;
    std::vector<ExportMath::TQuat> RestRotation;
    std::vector<ExportMath::TRigid> RestGlobal;
    std::vector<ExportMath::TRigid> InverseBind;
    std::vector<std::vector<TExportRotationKey>> RotationKeys;
    std::vector<std::vector<TExportTranslationKey>> TranslationKeys;
    // Per model vertex.
    std::vector<TExportInfluence> Influences;
    // How many vertices' rule weights do not add up to 1, so that their normalised weights
    // pose them elsewhere than the program does.
    int RenormalisedVertices = 0;

    void Build(const TMS3D_Model &Model, const TMS3D_Sections &Sections, TExportWarnings &Warnings);
    int Count() const { return int(Parent.size()); }
    bool Animated() const;

    // The joint's local transform at Time (seconds) from the keys above, sampled as the
    // pose samples its keys, which is glTF's LINEAR; the rest values where the joint has no keys.
    ExportMath::TQuat RotationAt(int Joint, float Time) const;
    ExportMath::TVec3 TranslationAt(int Joint, float Time) const;
    // Per joint, stored position to posed position: at rest every one is the identity.
    std::vector<ExportMath::TRigid> SkinAt(float Time) const;
    std::vector<ExportMath::TRigid> SkinAtRest() const;
    // A vertex as the program's pose at a frame puts it: by the rule's weights as they are.
    ExportMath::TVec3 PosedByRule(int Vertex, const ExportMath::TVec3 &Stored,
                                  const std::vector<ExportMath::TRigid> &Skin) const;
    ExportMath::TVec3 PosedNormal(int Vertex, const ExportMath::TVec3 &Stored,
                                  const std::vector<ExportMath::TRigid> &Skin) const;

private:
    void BuildKeys(const TMS3D_Model &Model, int Joint, TExportWarnings &Warnings);
    void BuildInfluences(const TMS3D_Model &Model, const TMS3D_Sections &Sections);
};

// The weights rounded to float so that their float sum comes as close to 1 as it can.
void NormaliseInfluence(TExportInfluence &Influence, const double (&Weights)[4]);
