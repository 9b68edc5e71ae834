#pragma once

// Which joints move a vertex, and how much each. The rule is the one of the format
// author's sample viewer, which engines that read these files copied:
// - the joints are [BoneId, extra bone 0, extra bone 1, extra bone 2] (the extra bones
//   come from the vertex extras after the joints, when there are any);
// - the weights are [100, 0, 0, 0], or, when any of the three stored weights is not 0,
//   [w0, w1, w2, 100 - w0 - w1 - w2];
// - a BoneId that names no joint leaves the vertex where it is stored;
// - otherwise the leading run of entries whose weight is above 0 and whose joint exists
//   is used, and when that run is empty, BoneId alone with the full weight.
// The posed vertex is the sum of Weight[i] * Skin(Joint[i]) * stored position. The
// weights are the rule's own (stored / 100): they need not add up to 1, and a consumer
// that requires that normalises them itself.

#include <vector>

class TMS3D_Model;
class TMS3D_Vertex;
struct TMS3D_Sections;
struct TMS3D_VertexExtra;

struct TSkinInfluences
{
    int Count = 0; // 0: the vertex stays where it is stored
    int Joint[4] = {-1, -1, -1, -1};
    float Weight[4] = {0, 0, 0, 0};
};

// Extra may be null (the model has no vertex extras).
TSkinInfluences SkinInfluences(const TMS3D_Vertex &Vertex, const TMS3D_VertexExtra *Extra, int JointCount);

// One per vertex of the model, with the vertex extras when they were read whole.
std::vector<TSkinInfluences> SkinInfluencesOf(const TMS3D_Model &Model, const TMS3D_Sections &Sections);
