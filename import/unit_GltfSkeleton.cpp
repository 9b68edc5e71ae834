// The scene's nodes and the skeleton of the skin the meshes use.

#include "gltf/unit_GltfExtras.h"
#include "import/unit_GltfBuild.h"
#include "import/unit_GltfWarnings.h"
#include "model/unit_MS3D.h"
#include "scene/unit_SceneEuler.h"
#include "scene/unit_ScenePose.h"
#include "text/unit_Text8.h"

#include <QGenericMatrix>

#include <algorithm>
#include <cmath>

namespace {

// One NaN or infinity among the 16 entries is enough to fail; the callers turn that into an error
// that names the node.
bool FiniteMatrix(const QMatrix4x4 &M)
{
    for (int I = 0; I < 16; ++I) {
        if (!std::isfinite(M.constData()[I]))
            return false;
    }
    return true;
}

// The rotation and translation of a transform, its scale and shear left out.
void RigidParts(const QMatrix4x4 &M, QQuaternion &Rotation, QVector3D &Translation)
{
    // The first column keeps its direction, the second loses its part along the first, and the
    // third is rebuilt as their cross product. A mirrored matrix therefore still gives a proper
    // rotation: a scale of (1, 1, -1) comes out as no rotation at all.
    QVector3D X = M.column(0).toVector3D(), Y = M.column(1).toVector3D();
    X.normalize();
    Y = (Y - X * QVector3D::dotProduct(X, Y)).normalized();
    const QVector3D Z = QVector3D::crossProduct(X, Y);
    Rotation = QQuaternion::fromAxes(X, Y, Z).normalized();
    Translation = M.column(3).toVector3D();
}

// Both calls multiply from the right, so the result is translation times rotation: a point is
// turned first and moved afterwards. RestOf relies on this to undo a parent's placement with an
// inverse.
QMatrix4x4 Rigid(const QQuaternion &Rotation, const QVector3D &Translation)
{
    QMatrix4x4 M;
    M.translate(Translation);
    M.rotate(Rotation);
    return M;
}

// The tolerance is absolute and holds for each axis alone. A factor of -1 is not near 1, so a node
// mirrored through its scale member counts as scaled.
bool NearlyUnit(const QVector3D &Scale)
{
    return std::abs(Scale.x() - 1) < 1e-6f && std::abs(Scale.y() - 1) < 1e-6f && std::abs(Scale.z() - 1) < 1e-6f;
}

// Fills a node from either of the two forms glTF allows, a matrix or separate translation,
// rotation and scale, so that Local, Rotation, Translation and Scale are set in both cases. Scaled
// covers only the node's own scale here; GltfReadNodes adds what the parents bring.
void ReadNode(TGltfBuild &Build, int Index, TGltfNode &Node)
{
    const QString Where = QStringLiteral("node %1").arg(Index);
    const QJsonObject Object = Build.File.Object("nodes", Index);
    Node.Extras = GltfOwnExtras(Object);
    double M[16];
    if (GltfNumbers(Object, "matrix", 16, M, Where)) {
        Node.HasTrs = false;
        // glTF stores matrices column by column while operator() takes the row first. M[12], for
        // example, lands in row 0, column 3, the x of the translation.
        for (int C = 0; C < 4; ++C) {
            for (int R = 0; R < 4; ++R)
                Node.Local(R, C) = float(M[C * 4 + R]);
        }
        RigidParts(Node.Local, Node.Rotation, Node.Translation);
        // RawRotation is kept with the scalar first, in the order of QQuaternion's constructor, in
        // both branches.
        const double Raw[4] = {Node.Rotation.scalar(), Node.Rotation.x(), Node.Rotation.y(), Node.Rotation.z()};
        std::copy(Raw, Raw + 4, Node.RawRotation);
        Node.Scale = QVector3D(Node.Local.column(0).toVector3D().length(), Node.Local.column(1).toVector3D().length(),
                               Node.Local.column(2).toVector3D().length());
    } else {
        // These starting values are the identity, which is what glTF prescribes for members a node
        // does not have.
        double T[3] = {0, 0, 0}, R[4] = {0, 0, 0, 1}, S[3] = {1, 1, 1};
        GltfNumbers(Object, "translation", 3, T, Where);
        GltfNumbers(Object, "rotation", 4, R, Where);
        GltfNumbers(Object, "scale", 3, S, Where);
        Node.Translation = QVector3D(float(T[0]), float(T[1]), float(T[2]));
        // The file gives x, y, z, w but QQuaternion wants w first, so the default 0, 0, 0, 1
        // becomes (1, 0, 0, 0).
        Node.Rotation = QQuaternion(float(R[3]), float(R[0]), float(R[1]), float(R[2]));
        // The raw copy keeps the file's numbers in double precision and before the normalizing
        // below.
        const double Raw[4] = {R[3], R[0], R[1], R[2]};
        std::copy(Raw, Raw + 4, Node.RawRotation);
        // Written as a negated comparison so that a NaN length is caught along with zero. The raw
        // copy has to be replaced as well, or it would disagree with Rotation.
        if (!(Node.Rotation.length() > 1e-6f)) {
            Build.WarnOnce(GltfCode::RotationZero, QStringLiteral("%1 has a rotation of length 0; it is taken as none").arg(Where));
            Node.Rotation = QQuaternion();
            const double None[4] = {1, 0, 0, 0};
            std::copy(None, None + 4, Node.RawRotation);
        }
        Node.Rotation.normalize();
        Node.Scale = QVector3D(float(S[0]), float(S[1]), float(S[2]));
        // The order gives translation times rotation times scale, as glTF defines it; swapping the
        // calls would scale or turn the translation.
        Node.Local.translate(Node.Translation);
        Node.Local.rotate(Node.Rotation);
        Node.Local.scale(Node.Scale);
    }
    Node.Scaled = !NearlyUnit(Node.Scale);
    // Numbers that are finite as doubles can still overflow on the way to float, so the check is
    // made on the finished matrix.
    if (!FiniteMatrix(Node.Local))
        throw EGltfError(QStringLiteral("%1: its transform is not finite").arg(Where));
}

} // namespace

// Works in stages that depend on each other: read the nodes and link parents, refuse loops,
// compute world transforms, then list the scene's nodes. GltfReadSkeleton uses the nodes and
// SceneOrder, so this has to run first.
void GltfReadNodes(TGltfBuild &Build)
{
    const TGltfFile &File = Build.File;
    const int Count = File.Count("nodes");
    // Checked before the node list is allocated, so the file's count cannot set the size of it
    // unchecked.
    if (Count > GltfMaxNodes)
        throw EGltfError(QStringLiteral("the file has %1 nodes; a model needs at most %2").arg(GltfCount(Count)).arg(GltfCount(GltfMaxNodes)));
    Build.Nodes.assign(std::size_t(Count), {});
    for (int N = 0; N < Count; ++N) {
        // A parent with a lower index may already have set this node's Parent, so ReadNode must
        // fill in its fields without resetting the whole node.
        ReadNode(Build, N, Build.Nodes[std::size_t(N)]);
        const QJsonArray Children = GltfArrayMember(Build, File.Object("nodes", N), "children", QStringLiteral("node %1").arg(N));
        for (const QJsonValue &Child : Children) {
            // A value that is no number becomes -1 and fails the range test, and a fraction such
            // as 2.5 fails the comparison with its floor. Only then is the value used as an index.
            const double C = Child.toDouble(-1);
            if (!(C >= 0 && C < Count) || C != std::floor(C))
                throw EGltfError(QStringLiteral("node %1 names a child that is no node").arg(N));
            TGltfNode &ChildNode = Build.Nodes[std::size_t(C)];
            // This also refuses a child listed twice by the same parent, since the second mention
            // finds Parent already set.
            if (ChildNode.Parent >= 0 || int(C) == N)
                throw EGltfError(QStringLiteral("node %1 is the child of more than one node, or of itself").arg(int(C)));
            ChildNode.Parent = N;
        }
    }
    // Every node has at most one parent now, so a node whose walk up never reaches a root
    // lies on a loop.
    std::vector<uint8_t> State(std::size_t(Count), 0); // 0 unseen, 1 on the walk, 2 done
    std::vector<int> Walk;
    for (int N = 0; N < Count; ++N) {
        Walk.clear();
        int At = N;
        // The walk stops above a root, at a node an earlier walk finished, or at a node of this
        // same walk, which is a loop. If 0 and 1 are each other's parent, the walk marks 0 and 1,
        // comes back to 0 and finds state 1.
        while (At >= 0 && State[std::size_t(At)] == 0) {
            State[std::size_t(At)] = 1;
            Walk.push_back(At);
            At = Build.Nodes[std::size_t(At)].Parent;
        }
        if (At >= 0 && State[std::size_t(At)] == 1)
            throw EGltfError(QStringLiteral("the nodes' children form a loop through node %1").arg(At));
        // Marking the walk as done lets later walks stop here, so each node is walked over once.
        for (int W : Walk)
            State[std::size_t(W)] = 2;
    }

    // World transforms, parents first, over every node (skins may name nodes outside the scene).
    std::vector<std::vector<int>> Children(static_cast<std::size_t>(Count));
    std::vector<int> Order;
    for (int N = 0; N < Count; ++N) {
        const int P = Build.Nodes[std::size_t(N)].Parent;
        if (P < 0)
            Order.push_back(N);
        else
            Children[std::size_t(P)].push_back(N);
    }
    // Order grows while it is read, so the loop uses an index and asks for the size anew each
    // time; iterators would not survive the growth. It ends because loops were refused above and
    // each node has one parent at most.
    for (std::size_t I = 0; I < Order.size(); ++I) {
        for (int C : Children[std::size_t(Order[I])])
            Order.push_back(C);
    }
    for (int N : Order) {
        TGltfNode &Node = Build.Nodes[std::size_t(N)];
        if (Node.Parent >= 0) {
            const TGltfNode &Parent = Build.Nodes[std::size_t(Node.Parent)];
            // Parents come earlier in Order, so the parent's World and inherited Scaled are
            // already final here.
            Node.World = Parent.World * Node.Local;
            Node.Scaled = Node.Scaled || Parent.Scaled;
        } else {
            Node.World = Node.Local;
        }
        // The product of finite matrices can still overflow, so passing the test in ReadNode is
        // not enough.
        if (!FiniteMatrix(Node.World))
            throw EGltfError(QStringLiteral("node %1: its place in the scene is not finite").arg(N));
    }

    // The scene: the default one, else the first, else every root.
    std::vector<int> Roots;
    const int Scenes = File.Count("scenes");
    if (Scenes > 0) {
        const int Scene = GltfInt(File.Root(), "scene", 0, 0, Scenes - 1, QStringLiteral("the file"));
        const QJsonArray SceneNodes = GltfArrayMember(Build, File.Object("scenes", Scene), "nodes", QStringLiteral("scene %1").arg(Scene));
        std::vector<uint8_t> Seen(std::size_t(Count), 0);
        for (const QJsonValue &Value : SceneNodes) {
            const double R = Value.toDouble(-1);
            // Requiring distinct roots means the expansion below puts each node into SceneOrder at
            // most once.
            if (!(R >= 0 && R < Count) || R != std::floor(R) || Build.Nodes[std::size_t(R)].Parent >= 0 || Seen[std::size_t(R)])
                throw EGltfError(QStringLiteral("scene %1 names a node that is no root of the scene").arg(Scene));
            Seen[std::size_t(R)] = 1;
            Roots.push_back(int(R));
        }
    } else {
        for (int N = 0; N < Count; ++N) {
            if (Build.Nodes[std::size_t(N)].Parent < 0)
                Roots.push_back(N);
        }
    }
    // Expanded level by level like Order above, but from the scene's roots only. Nodes outside the
    // scene have a World and no place in this list.
    Build.SceneOrder = Roots;
    for (std::size_t I = 0; I < Build.SceneOrder.size(); ++I) {
        for (int C : Children[std::size_t(Build.SceneOrder[I])])
            Build.SceneOrder.push_back(C);
    }
}

namespace {

// The skin of the first mesh node in the scene that has one.
int ChooseSkin(TGltfBuild &Build)
{
    const int Skins = Build.File.Count("skins");
    // SceneOrder runs level by level, so the first match is the one nearest the roots and not the
    // one with the lowest index. Without a match the result is -1 and GltfReadSkeleton leaves the
    // model without joints.
    for (int N : Build.SceneOrder) {
        const QJsonObject Node = Build.File.Object("nodes", N);
        if (Node.contains(QLatin1String("mesh")) && Node.contains(QLatin1String("skin")))
            return GltfIndex(Build.File, Node, "skin", "skins", QStringLiteral("node %1").arg(N));
    }
    (void)Skins;
    return -1;
}

// For every node, how many nodes are above it and the joint at it or nearest above it
// (-1 for none), found in one pass over the nodes: walking up from every joint instead
// costs the depth of the chain for each.
struct TNodeAbove
{
    // -1 means not computed yet, which NodesAbove also uses to tell where a walk up may stop.
    std::vector<int> Depth;
    std::vector<int> Joint;
};

// Reads JointOfNode, so that map must be complete before the call.
TNodeAbove NodesAbove(const TGltfBuild &Build)
{
    const std::size_t Count = Build.Nodes.size();
    TNodeAbove Above{std::vector<int>(Count, -1), std::vector<int>(Count, -1)};
    std::vector<int> Walk;
    for (std::size_t N = 0; N < Count; ++N) {
        Walk.clear();
        for (int At = int(N); At >= 0 && Above.Depth[std::size_t(At)] < 0; At = Build.Nodes[std::size_t(At)].Parent)
            Walk.push_back(At);
        // Going back down the walk fills each parent before its child. In a chain of nodes 0, 1, 2
        // where only node 1 is a joint, joint 0, the depths become 0, 1, 2 and the joints -1, 0,
        // 0.
        for (auto It = Walk.rbegin(); It != Walk.rend(); ++It) {
            const int Parent = Build.Nodes[std::size_t(*It)].Parent;
            const auto Own = Build.JointOfNode.find(*It);
            Above.Depth[std::size_t(*It)] = Parent >= 0 ? Above.Depth[std::size_t(Parent)] + 1 : 0;
            Above.Joint[std::size_t(*It)] = Own != Build.JointOfNode.end() ? Own->second
                                          : Parent >= 0                    ? Above.Joint[std::size_t(Parent)]
                                                                           : -1;
        }
    }
    return Above;
}

// The joints' order: the one the export kept, when every joint node has its own place.
std::vector<int> JointOrder(const TGltfBuild &Build, const std::vector<int> &SkinNodes)
{
    const int Count = int(SkinNodes.size());
    std::vector<int> Order(std::size_t(Count), -1);
    for (int I = 0; I < Count; ++I) {
        int Kept;
        if (!GltfExtraInt(Build.Nodes[std::size_t(SkinNodes[std::size_t(I)])].Extras, GltfExtras::Joint, Kept, 0, Count - 1)
            || Order[std::size_t(Kept)] >= 0) {
            // One place that is missing, out of range or taken twice discards all kept places,
            // including those already entered, and the joints stay in the order of the file.
            for (int J = 0; J < Count; ++J)
                Order[std::size_t(J)] = J;
            return Order;
        }
        // Order maps a joint's place to its index in SkinNodes. Kept places 2, 0, 1 give Order =
        // {1, 2, 0}. As Count distinct values below Count fill every slot, no -1 remains.
        Order[std::size_t(Kept)] = I;
    }
    return Order;
}

// Names the joints as a model can hold them, each distinct from the others. A model's
// name ends at its first NUL byte, so the name is cut there before it is compared.
struct TJointNames
{
    std::set<QByteArray> Used;
    std::map<QByteArray, int> NextSuffix; // keeps many joints of one name linear

    // Only proposes a name; the caller must put it into Used before asking for the next one.
    QByteArray Unique(const QByteArray &Name)
    {
        if (!Used.count(Name))
            return Name;
        // A new entry starts at 0 and is raised to 2, so three joints named "arm" become "arm",
        // "arm_2" and "arm_3", after which Next is 4.
        int &Next = NextSuffix[Name];
        for (int Suffix = std::max(Next, 2);; ++Suffix) {
            const QByteArray Tail = "_" + QByteArray::number(Suffix);
            // The name is shortened so that it fits in 31 bytes with its suffix; "_2" leaves room
            // for 29. Shortening can make different long names meet, so each candidate is still
            // checked against Used.
            const QByteArray Candidate = Name.left(31 - Tail.size()) + Tail;
            if (!Used.count(Candidate)) {
                Next = Suffix + 1;
                return Candidate;
            }
        }
    }
};

QByteArray JointName(TGltfBuild &Build, int Joint, const QString &Given, TJointNames &Names)
{
    QStringList Changes;
    // Converting to bytes and back shows whether a character was lost. Each such change is
    // collected, so that a joint gets one warning listing all of them.
    if (Text8ToString(StringToText8(Given)) != Given)
        Changes << QStringLiteral("characters without a byte became '?'");
    QByteArray Name = GltfName8(Given, Changes);
    // The made-up name goes through Unique too, because an earlier joint may really be called
    // "joint3".
    if (Name.isEmpty()) {
        Name = "joint" + QByteArray::number(Joint);
        Changes << QStringLiteral("it has no name");
    }
    const QByteArray Unique = Names.Unique(Name);
    if (Unique != Name)
        Changes << QStringLiteral("made unique");
    Names.Used.insert(Unique);
    if (!Changes.isEmpty())
        Build.Warn(GltfCode::JointName, QStringLiteral("joint %1 \"%2\" is named \"%3\": %4")
                                                     .arg(Joint).arg(Given, Text8ToString(Unique), Changes.join(QLatin1String(", "))));
    return Unique;
}

// The tolerance is relative for large values and absolute below 1: it is 0.002 for a Read of 200
// and 0.00001 for 0.01.
bool Agrees(float Kept, float Read)
{
    return std::isfinite(Kept) && std::abs(Kept - Read) <= 1e-5f * std::max(1.0f, std::abs(Read));
}

// The joint's rest position and angles, from the node or, where they agree, from extras.
void RestOf(TGltfBuild &Build, int J, TMS3D_Joint &Joint)
{
    // The parent joint's RigidWorld must be final by now, which is why GltfReadSkeleton calls this
    // in parents-first order.
    TGltfJointInfo &Info = Build.Joints[std::size_t(J)];
    const TGltfNode &Node = Build.Nodes[std::size_t(Info.Node)];
    const QMatrix4x4 ParentRigid = Info.Parent >= 0 ? Build.Joints[std::size_t(Info.Parent)].RigidWorld : QMatrix4x4();
    QQuaternion Rotation = Node.Rotation;
    QVector3D Position = Node.Translation;
    // The rest values in Info stay those of the node itself, even where the joint gets a different
    // position and rotation below.
    Info.RestRotation = Node.Rotation;
    std::copy(Node.RawRotation, Node.RawRotation + 4, Info.RawRest);
    Info.RestTranslation = Node.Translation;
    // With a scale or a plain node in between, the node's local transform is not the joint's
    // transform relative to its parent joint, so that is worked out from the world transforms.
    if (!Info.Direct || Node.Scaled) {
        if (Node.Scaled)
            Build.WarnOnce(GltfCode::ScaleBaked,
                           QStringLiteral("a joint's node is scaled; joints cannot scale, so the scale went into the positions"));
        const QMatrix4x4 ParentNodeWorld = Node.Parent >= 0 ? Build.Nodes[std::size_t(Node.Parent)].World : QMatrix4x4();
        // Pre times the node's local transform gives the node's place in the space of the parent
        // joint.
        Info.Pre = ParentRigid.inverted() * ParentNodeWorld;
        QQuaternion WorldRotation;
        QVector3D WorldTranslation;
        RigidParts(Node.World, WorldRotation, WorldTranslation);
        // The scale ends up in the position: under a parent at the origin scaled by 2, a child at
        // (1, 0, 0) stands at (2, 0, 0) in the world and gets that as its position, since the
        // parent's rigid transform has no scale.
        RigidParts(ParentRigid.inverted() * Rigid(WorldRotation, WorldTranslation), Rotation, Position);
    }
    const float Zero[3] = {0, 0, 0};
    SceneEulerAngles(Rotation, Joint.Rotation, Zero);
    for (int I = 0; I < 3; ++I)
        Joint.Position[I] = GltfFinite(Build, Position[I]);

    // The values' bits where the export kept them, which numbers in JSON cannot give back
    // for a zero's sign; else the numbers.
    std::vector<float> Bits;
    // The six values are the position followed by the rotation, hence the offsets 0 and 3 below.
    const bool Exact = GltfExtraBits(Node.Extras, GltfExtras::RestBits, Bits, 6) && Bits.size() == 6;
    const auto KeptOf = [&](const char *Key, int From, float(&Out)[3]) {
        if (!Exact)
            return GltfExtraFloats(Node.Extras, Key, Out, 3);
        std::copy(Bits.begin() + From, Bits.begin() + From + 3, Out);
        return true;
    };
    float Kept[3];
    // Different angles can describe the same turn, so the rotations are compared and not the
    // angles. The absolute value is needed because a quaternion and its negative are the same
    // rotation. The limit allows about 0.0028 radians of difference; beyond it the node's rotation
    // wins.
    if (KeptOf(GltfExtras::Rotation, 3, Kept) && std::isfinite(Kept[0]) && std::isfinite(Kept[1]) && std::isfinite(Kept[2])
        && std::abs(QQuaternion::dotProduct(SceneEulerRotation(Kept), Rotation)) > 1.0f - 1e-6f)
        std::copy(Kept, Kept + 3, Joint.Rotation);
    if (KeptOf(GltfExtras::Position, 0, Kept) && Agrees(Kept[0], Joint.Position[0]) && Agrees(Kept[1], Joint.Position[1]) && Agrees(Kept[2], Joint.Position[2]))
        std::copy(Kept, Kept + 3, Joint.Position);
    // Built from the values the joint finally holds, kept ones included, so children are measured
    // against the pose the model will really have.
    Info.RigidWorld = ParentRigid * Rigid(SceneEulerRotation(Joint.Rotation), QVector3D(Joint.Position[0], Joint.Position[1], Joint.Position[2]));
}

void ReadSkinMatrices(TGltfBuild &Build, const QJsonObject &Skin, const std::vector<int> &SkinNodes)
{
    // The result is indexed by the skin's own joint list, which includes nodes that became no
    // joint of the model, and not by Build.Joints.
    const int Count = int(SkinNodes.size());
    Build.SkinMatrix.assign(std::size_t(Count), QMatrix4x4());
    const int Accessor = GltfOptionalIndex(Build.File, Skin, "inverseBindMatrices", "accessors", QStringLiteral("skin %1").arg(Build.Skin));
    const TGltfAccessor *Inverse = Accessor >= 0 ? &Build.File.Reader(Accessor, "MAT4") : nullptr;
    // More matrices than joints are accepted, and the extra ones are not read.
    if (Inverse && Inverse->Count < Count)
        throw EGltfError(QStringLiteral("skin %1 has %2 joints but %3 inverse bind matrices").arg(Build.Skin).arg(Count).arg(Inverse->Count));
    if (Inverse)
        Build.File.Spend(qint64(Count) * 16);
    for (int I = 0; I < Count; ++I) {
        QMatrix4x4 M;
        if (Inverse) {
            for (int C = 0; C < 4; ++C) {
                for (int R = 0; R < 4; ++R)
                    M(R, C) = GltfFinite(Build, Inverse->At(I, C * 4 + R));
            }
        }
        // The inverse bind matrix acts first, taking a vertex into the joint's space, and World
        // then places it in the scene. Without an accessor M is the identity and World stands
        // alone. The node's full World is used, with its scale, not RigidWorld.
        Build.SkinMatrix[std::size_t(I)] = Build.Nodes[std::size_t(SkinNodes[std::size_t(I)])].World * M;
    }
}

} // namespace

void GltfReadSkeleton(TGltfBuild &Build)
{
    Build.Skin = ChooseSkin(Build);
    if (Build.Skin < 0)
        return;
    const QString Where = QStringLiteral("skin %1").arg(Build.Skin);
    const QJsonObject Skin = Build.File.Object("skins", Build.Skin);
    const QJsonArray JointArray = GltfArrayMember(Build, Skin, "joints", Where);
    const int NodeCount = int(Build.Nodes.size());
    if (JointArray.size() > GltfMaxJoints)
        throw EGltfError(QStringLiteral("%1 has %2 joints; a model holds at most %3").arg(Where).arg(GltfCount(JointArray.size())).arg(GltfCount(GltfMaxJoints)));
    // SkinNodes holds every joint the skin lists, in file order, and Kept only those that become
    // joints of the model.
    std::vector<int> SkinNodes, Kept;
    std::set<int> Seen;
    // The program's own export adds a root node to the skin that was no joint of the model
    // (it holds the vertices that follow none): only nodes it marked as joints come back.
    const bool Ours = !Build.AssetExtras.isEmpty();
    for (const QJsonValue &Value : JointArray) {
        const double N = Value.toDouble(-1);
        if (!(N >= 0 && N < NodeCount) || N != std::floor(N))
            throw EGltfError(QStringLiteral("%1 names a joint that is no node").arg(Where));
        if (!Seen.insert(int(N)).second)
            throw EGltfError(QStringLiteral("%1 names node %2 twice as a joint").arg(Where).arg(int(N)));
        SkinNodes.push_back(int(N));
        if (!Ours || Build.Nodes[std::size_t(N)].Extras.contains(QLatin1String(GltfExtras::Joint)))
            Kept.push_back(int(N));
    }
    const std::vector<int> Order = JointOrder(Build, Kept);
    const int Count = int(Kept.size());
    // An entry stays -1 where the skin's joint was not kept, so users of this table must expect
    // that value.
    Build.SkinJoint.assign(SkinNodes.size(), -1);
    Build.Joints.assign(std::size_t(Count), {});
    std::vector<int> SkinIndexOfNode(std::size_t(NodeCount), -1);
    for (std::size_t I = 0; I < SkinNodes.size(); ++I)
        SkinIndexOfNode[std::size_t(SkinNodes[I])] = int(I);
    for (int J = 0; J < Count; ++J) {
        // Order gives an index into Kept, not a node, so two lookups are needed.
        const int Node = Kept[std::size_t(Order[std::size_t(J)])];
        Build.Joints[std::size_t(J)].Node = Node;
        Build.JointOfNode[Node] = J;
        Build.SkinJoint[std::size_t(SkinIndexOfNode[std::size_t(Node)])] = J;
    }
    // Parents: the nearest joint above; nodes between them make the joint indirect.
    const TNodeAbove Above = NodesAbove(Build);
    std::vector<int> Depth(std::size_t(Count), 0);
    for (int J = 0; J < Count; ++J) {
        TGltfJointInfo &Info = Build.Joints[std::size_t(J)];
        const int Parent = Build.Nodes[std::size_t(Info.Node)].Parent;
        // The lookup starts at the parent, because at the joint's own node it would find the joint
        // itself. For joint A, a plain node and joint B in a chain, B gets A as its parent and is
        // not direct.
        Info.Parent = Parent >= 0 ? Above.Joint[std::size_t(Parent)] : -1;
        Info.Direct = Parent < 0 || Build.JointOfNode.count(Parent) > 0;
        Depth[std::size_t(J)] = Above.Depth[std::size_t(Info.Node)];
    }
    std::vector<int> ParentsFirst(static_cast<std::size_t>(Count));
    for (int J = 0; J < Count; ++J)
        ParentsFirst[std::size_t(J)] = J;
    // The kept order may put a child before its parent. A node above another has a smaller depth,
    // so sorting by depth is enough, and joints of equal depth keep their order.
    std::stable_sort(ParentsFirst.begin(), ParentsFirst.end(), [&](int A, int B) { return Depth[std::size_t(A)] < Depth[std::size_t(B)]; });

    TMS3D_Model &Model = Build.Model;
    Model.Joints.reserve(std::size_t(Count));
    TJointNames Names;
    bool AnyColor = false;
    for (int J = 0; J < Count; ++J) {
        Model.Joints.emplace_back(&Model);
        TMS3D_Joint &Joint = Model.Joints.back();
        const TGltfNode &Node = Build.Nodes[std::size_t(Build.Joints[std::size_t(J)].Node)];
        const QString Given = Build.File.Object("nodes", Build.Joints[std::size_t(J)].Node).value(QLatin1String("name")).toString();
        Joint.SetName(JointName(Build, J, Given, Names));
        int Flags;
        if (GltfExtraInt(Node.Extras, GltfExtras::JointFlags, Flags, 0, 255))
            Joint.Flags = uint8_t(Flags);
        if (Node.Extras.value(QLatin1String(GltfExtras::JointComment)).isString())
            Build.Sections.JointComments.push_back({J, GltfText8(Node.Extras.value(QLatin1String(GltfExtras::JointComment)))});
        TMS3D_Sections::TColor Color;
        if (GltfExtraFloats(Node.Extras, GltfExtras::Color, Color.Rgb, 3)) {
            AnyColor = true;
            for (float &C : Color.Rgb)
                C = GltfFinite(Build, C);
        }
        // Added for joints without a color too, so that the list's index remains the joint's
        // index.
        Build.Sections.JointColors.push_back(Color);
    }
    if (AnyColor)
        Build.Sections.JointExtra.State = TMS3D_SectionState::Present;
    // Runs after all joints are named, because a parent may have a higher index than its child and
    // its name may have been changed to make it unique.
    for (int J : ParentsFirst) {
        TMS3D_Joint &Joint = Model.Joints[std::size_t(J)];
        const int Parent = Build.Joints[std::size_t(J)].Parent;
        if (Parent >= 0)
            Joint.SetParentName(TMS3D_FieldText(Model.Joints[std::size_t(Parent)].Name));
        RestOf(Build, J, Joint);
    }
    ReadSkinMatrices(Build, Skin, SkinNodes);
}
