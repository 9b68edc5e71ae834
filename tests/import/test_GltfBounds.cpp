// Files whose few bytes ask for far more work or memory than the model they make: each
// imports within bounds that follow the model, or is refused before anything large is
// built.

#include "import/unit_GltfImport.h"

#include "analysis/unit_ModelCheck.h"
#include "model/unit_MS3D.h"
#include "tests/import/gltf_builder.h"
#include "tests/model/model_io.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// The address space this process already uses, in bytes.
qint64 AddressSpace()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &Line : Status.readAll().split('\n')) {
        if (Line.startsWith("VmSize:"))
            return Line.mid(7).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// Runs Import in a child whose address space may grow by at most Extra bytes; true when
// it returned true there.
bool SucceedsWithin(qint64 Extra, const std::function<bool()> &Import)
{
    const pid_t Child = fork();
    if (Child == 0) {
        const rlimit Limit{rlim_t(AddressSpace() + Extra), rlim_t(AddressSpace() + Extra)};
        setrlimit(RLIMIT_AS, &Limit);
        _exit(Import() ? 0 : 1);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

} // namespace

// A few hundred bytes of JSON name a 256 MiB buffer whose accessors span all of it, while
// the triangles use three vertices; two primitives share the accessors. With a joint, an
// animation's times span it too, its values being the vertices'. The buffer is a file
// with a hole, so the test needs no disk.
TEST(GltfBounds, OnlyWhatTheModelKeepsIsRead)
{
    constexpr qint64 BufferBytes = qint64(256) * 1024 * 1024;
    QTemporaryDir Dir;
    const QByteArray Bin = QFile::encodeName(Dir.filePath(QStringLiteral("big.bin")));
    const int Fd = open(Bin.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(Fd, 0);
    const float Positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t Indices[4] = {0, 1, 2, 0};
    ASSERT_EQ(write(Fd, Positions, sizeof Positions), ssize_t(sizeof Positions));
    ASSERT_EQ(write(Fd, Indices, sizeof Indices), ssize_t(sizeof Indices));
    ASSERT_EQ(ftruncate(Fd, BufferBytes), 0);
    close(Fd);

    const struct
    {
        const char *What;
        const char *Interpolation; // none for no animation
        qint64 Times;
        const char *Expected;      // part of the refusal, none when it imports
    } Cases[] = {
        {"vertices", nullptr, 0, nullptr},
        {"linear keys past what a joint holds", "LINEAR", (BufferBytes - 64) / 4, "a sampler has 67,108,848 keys; a joint holds at most 65,535"},
        {"step keys, all at time 0, sampled at the frames", "STEP", BufferBytes / 12, nullptr},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TGltfBuilder B;
        B.Root["buffers"] = QJsonArray{QJsonObject{{"byteLength", double(BufferBytes)}, {"uri", "big.bin"}}};
        B.Root["bufferViews"] = QJsonArray{QJsonObject{{"buffer", 0}, {"byteLength", double(BufferBytes)}},
                                           QJsonObject{{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 6}}};
        B.Append("accessors", {{"bufferView", 0}, {"componentType", 5126}, {"count", double(BufferBytes / 12)}, {"type", "VEC3"}});
        B.Append("accessors", {{"bufferView", 0}, {"componentType", 5126}, {"count", double(BufferBytes / 8)}, {"type", "VEC2"}});
        B.Append("accessors", {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}});
        const QJsonObject Primitive{{"attributes", QJsonObject{{"POSITION", 0}, {"NORMAL", 0}, {"TEXCOORD_0", 1}}}, {"indices", 2}};
        B.Append("meshes", {{"primitives", QJsonArray{Primitive, Primitive}}});
        if (Case.Interpolation) {
            // Past the vertices, where the buffer holds zeros.
            B.Append("accessors", {{"bufferView", 0}, {"byteOffset", 64}, {"componentType", 5126}, {"count", double(Case.Times)}, {"type", "SCALAR"}});
            B.Append("nodes", {{"mesh", 0}, {"skin", 0}});
            B.Append("nodes", {{"name", "joint"}});
            B.Append("skins", {{"joints", QJsonArray{1}}});
            B.Append("animations", {{"samplers", QJsonArray{QJsonObject{{"input", 3}, {"output", 0}, {"interpolation", Case.Interpolation}}}},
                                    {"channels", QJsonArray{QJsonObject{{"sampler", 0}, {"target", QJsonObject{{"node", 1}, {"path", "translation"}}}}}}});
        } else {
            B.Append("nodes", {{"mesh", 0}});
        }
        B.Finish();
        const QString File = Dir.filePath(QStringLiteral("small.gltf"));
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(QJsonDocument(B.Root).toJson(QJsonDocument::Compact));
        Out.close();

        const auto Import = [&] {
            TMS3D_Model Model;
            const TGltfImportResult Result = ImportGltfFile(File, Model);
            if (!Result.Ok)
                std::fprintf(stderr, "%s\n", qPrintable(Result.Error));
            if (Case.Expected)
                return !Result.Ok && Result.Error.contains(QLatin1String(Case.Expected));
            return Result.Ok && Model.Vertices.size() == 3 && Model.Triangles.size() == 2 && Model.Groups.size() == 2
                && Model.Vertices[1].Position[0] == 1.0f
                && (!Case.Interpolation || (Model.Joints.size() == 1 && Model.Joints[0].KeyFramesTrans.size() == 1));
        };
        if (AddressSanitizer) {
            // Its shadow memory alone takes terabytes of address space.
            EXPECT_TRUE(Import());
            continue;
        }
        // The buffer, whose read Qt rounds up to the next power of two of address space,
        // and room for the model and the parser: expanding one accessor took 512 MiB more.
        EXPECT_TRUE(SucceedsWithin(2 * BufferBytes + 192 * 1024 * 1024, Import));
    }
    if (AddressSanitizer)
        GTEST_SKIP() << "imported without an address space limit under AddressSanitizer";
}

// The JSON is counted before Qt's parser builds it; each file is a little past one bound.
TEST(GltfBounds, JsonPastWhatAModelNeedsIsRefusedBeforeItIsBuilt)
{
    auto Repeated = [](const char *Head, const char *Item, qint64 Count, const char *Tail) {
        QByteArray Json = QByteArray(R"({"asset":{"version":"2.0"},)") + Head;
        Json.reserve(qsizetype(Count) * qsizetype(std::strlen(Item) + 1) + 64);
        for (qint64 I = 0; I < Count; ++I) {
            if (I > 0)
                Json += ',';
            Json += Item;
        }
        return Json + Tail;
    };
    const struct
    {
        const char *What;
        QByteArray Json;
        const char *Expected;
    } Cases[] = {
        {"empty nodes past the objects a model needs", Repeated(R"("nodes":[)", "{}", (qint64(1) << 22) + 1, "]}"),
         "objects and lists; no model needs more than 4,194,304"},
        {"numbers past the values a model needs", Repeated(R"("extras":[)", "0", (qint64(1) << 24) + 1, "]}"),
         "values; no model needs more than 16,777,216"},
        {"nodes past what a model can use", Repeated(R"("nodes":[)", "{}", 32 * 65536 + 1, "]}"),
         "the file has 2,097,153 nodes; a model needs at most 2,097,152"},
        {"brackets inside a string count for nothing", Repeated(R"("extras":")", "{[", (qint64(1) << 22) + 1, "\"}"),
         nullptr},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.What);
        TMS3D_Model Model;
        const TGltfImportResult Result = ImportGltfBytes(Case.Json, QString(), Model);
        if (!Case.Expected) {
            EXPECT_TRUE(Result.Ok) << Result.Error.toStdString();
            continue;
        }
        EXPECT_FALSE(Result.Ok);
        EXPECT_TRUE(Result.Error.contains(QLatin1String(Case.Expected))) << Result.Error.toStdString();
    }
}

// 65,535 joints of one name at the bottom of a chain of 200,000 nodes, half of them in a
// chain of their own and half side by side: each joint's depth, parent and unique name
// are found once, not by walking up the chain or through the names taken.
TEST(GltfBounds, JointsAtTheBottomOfALongChain)
{
    constexpr int Chain = 200000, Joints = 65535, InChain = Joints / 2;
    QByteArray Nodes;
    Nodes.reserve(qsizetype(Chain + Joints) * 32);
    for (int N = 0; N < Chain - 1; ++N)
        Nodes += R"({"children":[)" + QByteArray::number(N + 1) + "]},";
    QByteArray Bottom;
    for (int J = InChain; J < Joints; ++J)
        Bottom += ',' + QByteArray::number(Chain + J);
    Nodes += R"({"children":[)" + QByteArray::number(Chain) + Bottom + "]}";
    QByteArray SkinJoints;
    for (int J = 0; J < Joints; ++J) {
        Nodes += R"(,{"name":"bone")";
        if (J + 1 < InChain)
            Nodes += R"(,"children":[)" + QByteArray::number(Chain + J + 1) + "]";
        Nodes += "}";
        SkinJoints += (J ? "," : "") + QByteArray::number(Chain + J);
    }
    Nodes += R"(,{"mesh":0,"skin":0})";
    TGltfBuilder Mesh;
    const int Positions = Mesh.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    Mesh.Append("meshes", {{"primitives", QJsonArray{QJsonObject{{"attributes", QJsonObject{{"POSITION", Positions}}}}}}});
    QByteArray Json = Mesh.Gltf();
    Json.chop(1);
    Json += R"(,"nodes":[)" + Nodes + R"(],"skins":[{"joints":[)" + SkinJoints + R"(]}],"scenes":[{"nodes":[0,)"
        + QByteArray::number(Chain + Joints) + "]}]}";

    TMS3D_Model Model;
    const TGltfImportResult Result = ImportGltfBytes(Json, QString(), Model);
    ASSERT_TRUE(Result.Ok) << Result.Error.toStdString();
    ASSERT_EQ(Model.Joints.size(), std::size_t(Joints));
    EXPECT_EQ(TMS3D_FieldText(Model.Joints[0].Name), "bone");
    EXPECT_EQ(TMS3D_FieldText(Model.Joints[Joints - 1].Name), "bone_65535");
    for (int J = 0; J < Joints; ++J) {
        const QByteArray Parent = J > 0 && J < InChain ? TMS3D_FieldText(Model.Joints[std::size_t(J - 1)].Name) : QByteArray();
        ASSERT_EQ(TMS3D_FieldText(Model.Joints[std::size_t(J)].ParentName), Parent) << "joint " << J;
    }
    TMS3D_Model Reloaded;
    LoadBytes(Reloaded, SaveBytes(Model));
    EXPECT_TRUE(CheckModel(Reloaded).empty());
}
