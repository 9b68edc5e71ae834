// The weighting rule on one vertex: which joints move it and by how much, for the stored
// bone ids and weights that real files hold and the damaged ones they may hold.

#include "analysis/unit_SkinWeights.h"

#include "analysis/unit_MS3D_Sections.h"
#include "model/unit_MS3D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TCase
{
    const char *What;
    int BoneId;
    bool HasExtra;
    int ExtraBones[3];
    int Weights[3];
    std::vector<std::pair<int, float>> Expected; // (joint, weight); empty: stays put
};

} // namespace

TEST(SkinWeights, TheSampleViewersRule)
{
    const int Joints = 4;
    const TCase Cases[] = {
        {"no extras: the bone alone", 2, false, {}, {}, {{2, 1.0f}}},
        {"extras with no weights: the bone alone", 1, true, {3, -1, -1}, {0, 0, 0}, {{1, 1.0f}}},
        {"two weights, the rest to the fourth", 0, true, {1, 2, 3}, {50, 30, 0}, {{0, 0.5f}, {1, 0.3f}}},
        {"all four", 0, true, {1, 2, 3}, {40, 30, 20}, {{0, 0.4f}, {1, 0.3f}, {2, 0.2f}, {3, 0.1f}}},
        {"a missing extra bone ends the run", 0, true, {-1, 2, 3}, {60, 40, 0}, {{0, 0.6f}}},
        {"an extra bone past the joints ends the run", 1, true, {9, 2, 3}, {60, 40, 0}, {{1, 0.6f}}},
        {"weights over 100 leave no fourth", 0, true, {1, 2, 3}, {90, 60, 0}, {{0, 0.9f}, {1, 0.6f}}},
        {"a zero first weight falls back to the bone", 3, true, {1, 2, 0}, {0, 70, 30}, {{3, 1.0f}}},
        {"no bone: stays where stored", -1, true, {1, 2, 3}, {50, 50, 0}, {}},
        {"a bone past the joints: stays where stored", 4, false, {}, {}, {}},
    };
    for (const TCase &Case : Cases) {
        TMS3D_Vertex Vertex(nullptr);
        Vertex.BoneId = int8_t(Case.BoneId);
        TMS3D_VertexExtra Extra;
        for (int I = 0; I < 3; ++I) {
            Extra.BoneIds[I] = int8_t(Case.ExtraBones[I]);
            Extra.Weights[I] = uint8_t(Case.Weights[I]);
        }
        const TSkinInfluences Got = SkinInfluences(Vertex, Case.HasExtra ? &Extra : nullptr, Joints);
        ASSERT_EQ(Got.Count, int(Case.Expected.size())) << Case.What;
        for (int I = 0; I < Got.Count; ++I) {
            EXPECT_EQ(Got.Joint[I], Case.Expected[std::size_t(I)].first) << Case.What;
            EXPECT_FLOAT_EQ(Got.Weight[I], Case.Expected[std::size_t(I)].second) << Case.What;
        }
    }
}
