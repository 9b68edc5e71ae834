// Every field of the vertex, triangle and group panels and every new field of the material
// panel goes through its box bit for bit: Update without typing changes no byte, and a
// typed value changes its field alone, to exactly the value typed.

#include "panel_testing.h"

#include "edit/unit_EditedBytes.h"
#include "ui/editors/frame_Group.h"
#include "ui/editors/frame_Material.h"
#include "ui/editors/frame_Triangle.h"
#include "ui/editors/frame_Vertex.h"

#include <QPushButton>

#include <functional>
#include <limits>

namespace {

const float OddNaN = std::bit_cast<float>(0x7FC12345u);
const float NegativeZero = std::bit_cast<float>(0x80000000u);

void FillOdd(TMS3D_Vertex &V)
{
    V.Flags = 0xA5;
    V.Position[0] = OddNaN;
    V.Position[1] = NegativeZero;
    V.Position[2] = 1.0f / 3;
    V.BoneId = -7;
}

void FillOdd(TMS3D_Triangle &T)
{
    T.Flags = 0xBEEF;
    for (int C = 0; C < 3; ++C) {
        T.VertexIndices[C] = uint16_t(60000 + C);
        for (int A = 0; A < 3; ++A)
            T.VertexNormals[C][A] = C == A ? NegativeZero : OddNaN;
        T.S[C] = 0.1f * float(C);
        T.T[C] = -1.0f / 3;
    }
    T.SmoothingGroup = 200;
    T.GroupIndex = 255;
}

void FillOdd(TMS3D_Group &G)
{
    FillField(G.Name, QByteArrayView("Body\0tail", 9));
    G.Flags = 3;
    G.MaterialIndex = -100;
}

void FillOdd(TMS3D_Material &M)
{
    FillField(M.Name, QByteArrayView("Skin\0x", 6));
    for (float *Color : {M.Ambient, M.Diffuse, M.Specular, M.Emissive})
        for (int K = 0; K < 4; ++K)
            Color[K] = K == 3 ? OddNaN : 1.0f / float(K + 3);
    M.Shininess = NegativeZero;
    M.Transparency = 0.7f;
    M.Mode = 0x81;
}

template <class TEntity>
TEntity &NewEntity(TMS3D_Model &Owner)
{
    if constexpr (std::is_same_v<TEntity, TMS3D_Vertex>)
        return Owner.Vertices.emplace_back(&Owner);
    else if constexpr (std::is_same_v<TEntity, TMS3D_Triangle>)
        return Owner.Triangles.emplace_back(&Owner);
    else if constexpr (std::is_same_v<TEntity, TMS3D_Group>)
        return Owner.Groups.emplace_back(&Owner);
    else
        return Owner.Materials.emplace_back(&Owner);
}

template <class TFrame, class TEntity>
struct TField
{
    std::function<QLineEdit *(TFrame &)> Box;
    QString Typed;
    std::function<void(TEntity &)> Change;
};

class NewFields : public TPanelTest
{
protected:
    template <class TFrame, class TEntity>
    void Check(const std::vector<TField<TFrame, TEntity>> &Fields)
    {
        TFrame Panel;
        Show(Panel);
        for (const auto &Field : Fields) {
            SCOPED_TRACE((Field.Box(Panel)->objectName() + QStringLiteral(" := ") + Field.Typed).toStdString());
            TMS3D_Model Owner, ExpectedOwner;
            TEntity &Entity = NewEntity<TEntity>(Owner);
            TEntity &Expected = NewEntity<TEntity>(ExpectedOwner);
            FillOdd(Entity);
            FillOdd(Expected);
            Errors.clear();
            Notified.clear();
            Panel.ShowEntity(&Entity, Notify());
            Click(Panel.Button_Update);
            EXPECT_EQ(EditedBytes(Entity).toHex(), EditedBytes(Expected).toHex());
            TypeInto(Field.Box(Panel), Field.Typed);
            Click(Panel.Button_Update);
            Field.Change(Expected);
            EXPECT_EQ(EditedBytes(Entity).toHex(), EditedBytes(Expected).toHex());
            ExpectOutcome("", true, &Panel);
            // What the box now shows reads back as the stored value.
            Panel.ShowEntity(&Entity, Notify());
            EXPECT_EQ(Field.Box(Panel)->text(), Field.Typed);
        }
    }
};

TEST_F(NewFields, VertexFields)
{
    using F = TField<TFrameVertex, TMS3D_Vertex>;
    Check<TFrameVertex, TMS3D_Vertex>({
        F{[](TFrameVertex &P) { return P.Edit_Flags; }, "2", [](TMS3D_Vertex &V) { V.Flags = 2; }},
        F{[](TFrameVertex &P) { return P.Edit_Position0; }, "1.5000", [](TMS3D_Vertex &V) { V.Position[0] = 1.5f; }},
        F{[](TFrameVertex &P) { return P.Edit_Position1; }, "-2.0000", [](TMS3D_Vertex &V) { V.Position[1] = -2; }},
        F{[](TFrameVertex &P) { return P.Edit_Position2; }, "0.2500", [](TMS3D_Vertex &V) { V.Position[2] = 0.25f; }},
        F{[](TFrameVertex &P) { return P.Edit_BoneId; }, "-1", [](TMS3D_Vertex &V) { V.BoneId = -1; }},
    });
}

TEST_F(NewFields, TriangleFields)
{
    using F = TField<TFrameTriangle, TMS3D_Triangle>;
    std::vector<F> Fields = {
        F{[](TFrameTriangle &P) { return P.Edit_Flags; }, "1", [](TMS3D_Triangle &T) { T.Flags = 1; }},
        F{[](TFrameTriangle &P) { return P.Edit_SmoothingGroup; }, "0", [](TMS3D_Triangle &T) { T.SmoothingGroup = 0; }},
        F{[](TFrameTriangle &P) { return P.Edit_GroupIndex; }, "3", [](TMS3D_Triangle &T) { T.GroupIndex = 3; }},
    };
    for (int C = 0; C < 3; ++C) {
        Fields.push_back(F{[C](TFrameTriangle &P) { return P.Edit_VertexIndices[C]; }, "65535",
                           [C](TMS3D_Triangle &T) { T.VertexIndices[C] = 65535; }});
        for (int A = 0; A < 3; ++A)
            Fields.push_back(F{[C, A](TFrameTriangle &P) { return P.Edit_Normals[C][A]; }, "0.5000",
                               [C, A](TMS3D_Triangle &T) { T.VertexNormals[C][A] = 0.5f; }});
        Fields.push_back(F{[C](TFrameTriangle &P) { return P.Edit_S[C]; }, "0.7500", [C](TMS3D_Triangle &T) { T.S[C] = 0.75f; }});
        Fields.push_back(F{[C](TFrameTriangle &P) { return P.Edit_T[C]; }, "-1.0000", [C](TMS3D_Triangle &T) { T.T[C] = -1; }});
    }
    Check<TFrameTriangle, TMS3D_Triangle>(Fields);
}

TEST_F(NewFields, GroupFields)
{
    using F = TField<TFrameGroup, TMS3D_Group>;
    Check<TFrameGroup, TMS3D_Group>({
        F{[](TFrameGroup &P) { return P.Edit_Flags; }, "0", [](TMS3D_Group &G) { G.Flags = 0; }},
        F{[](TFrameGroup &P) { return P.Edit_Name; }, "Head", [](TMS3D_Group &G) { G.SetName("Head"); }},
        F{[](TFrameGroup &P) { return P.Edit_MaterialIndex; }, "-1", [](TMS3D_Group &G) { G.MaterialIndex = -1; }},
    });
}

TEST_F(NewFields, MaterialColoursShininessTransparencyAndMode)
{
    using F = TField<TFrameMaterial, TMS3D_Material>;
    float (TMS3D_Material::*const Colors[4])[4] = {&TMS3D_Material::Ambient, &TMS3D_Material::Diffuse,
                                                     &TMS3D_Material::Specular, &TMS3D_Material::Emissive};
    std::vector<F> Fields = {
        F{[](TFrameMaterial &P) { return P.Edit_Shininess; }, "64.0000", [](TMS3D_Material &M) { M.Shininess = 64; }},
        F{[](TFrameMaterial &P) { return P.Edit_Transparency; }, "0.5000",
          [](TMS3D_Material &M) { M.Transparency = 0.5f; }},
        F{[](TFrameMaterial &P) { return P.Edit_Mode; }, "1", [](TMS3D_Material &M) { M.Mode = 1; }},
    };
    for (int C = 0; C < 4; ++C)
        for (int K = 0; K < 4; ++K)
            Fields.push_back(F{[C, K](TFrameMaterial &P) { return P.Edit_Colors[C][K]; }, "0.8000",
                               [Field = Colors[C], K](TMS3D_Material &M) { (M.*Field)[K] = 0.8f; }});
    Check<TFrameMaterial, TMS3D_Material>(Fields);
}

TEST_F(NewFields, TheColourButtonFillsTheBoxesFromThePickedColour)
{
    TFrameMaterial Panel;
    Show(Panel);
    TMS3D_Model Owner;
    TMS3D_Material &Material = NewEntity<TMS3D_Material>(Owner);
    Material.SetDiffuse(0, 0, 0, 0.5f);
    Panel.ShowEntity(&Material, Notify());
    QColor Offered;
    Panel.PickColor = [&](const QColor &Initial) -> std::optional<QColor> {
        Offered = Initial;
        return QColor::fromRgbF(1, 0.5f, 0.25f);
    };
    Click(Panel.Button_Colors[1]);
    EXPECT_EQ(Offered, QColor(Qt::black));
    Click(Panel.Button_Update);
    EXPECT_EQ(Material.Diffuse[0], 1.0f);
    EXPECT_EQ(Material.Diffuse[1], 0.5f);
    EXPECT_EQ(Material.Diffuse[2], 0.25f);
    EXPECT_EQ(Material.Diffuse[3], 0.5f);
}

TEST_F(NewFields, WholeNumbersOutOfRangeOrNotNumbersAreRefused)
{
    TFrameVertex Panel;
    Show(Panel);
    TMS3D_Model Owner;
    TMS3D_Vertex &Vertex = NewEntity<TMS3D_Vertex>(Owner);
    Panel.ShowEntity(&Vertex, Notify());
    TypeInto(Panel.Edit_BoneId, "128");
    Click(Panel.Button_Update);
    TypeInto(Panel.Edit_BoneId, "1.5");
    Click(Panel.Button_Update);
    EXPECT_EQ(Errors, (QStringList{"'128' is not between -128 and 127", "'1.5' is not a valid integer value"}));
    EXPECT_EQ(Vertex.BoneId, -1);
}

} // namespace
