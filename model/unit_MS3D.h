#pragma once

// The in-memory form of one MilkShape 3D model and its binary file format (*.ms3d).
// Every field mirrors one field of the file; the model validates nothing, so indices
// and names stay exactly as read and are written back unchanged.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <sys/types.h>
#include <utility>
#include <vector>

class QIODevice;
class TMS3D_Model;
class TMS3D_StreamReader;
class TMS3D_StreamWriter;

// Errors raised by file operations. The message is the text shown to the user.
class EMS3D_FileError : public std::runtime_error
{
public:
    explicit EMS3D_FileError(const QString &Message);
};

// The text of a fixed-width field: its bytes up to the first NUL, or all of them when
// it holds none (a full field carries no terminator).
QByteArray TMS3D_FieldText(const char *Field, std::size_t Width);

template <std::size_t N>
QByteArray TMS3D_FieldText(const char (&Field)[N])
{
    return TMS3D_FieldText(Field, N);
}

class TMS3D_Header
{
public:
    TMS3D_Header();

    // Bytes in the file: the id, then the version.
    static constexpr qint64 Size = 14;

    char Id[10];
    int32_t Version = 4;

    void LoadFromStream(TMS3D_StreamReader &Stream);
    void SaveToStream(TMS3D_StreamWriter &Stream) const;
};

class TMS3D_Vertex
{
public:
    explicit TMS3D_Vertex(TMS3D_Model *AModel) : Model(AModel) {}

    TMS3D_Model *const Model;
    uint8_t Flags = 0;
    float Position[3] = {0, 0, 0};
    int8_t BoneId = -1;
    uint8_t ReferenceCount = 0;

    void LoadFromStream(TMS3D_StreamReader &Stream);
    void SaveToStream(TMS3D_StreamWriter &Stream) const;
};

class TMS3D_Triangle
{
public:
    explicit TMS3D_Triangle(TMS3D_Model *AModel) : Model(AModel) {}

    TMS3D_Model *const Model;
    uint16_t Flags = 0;
    uint16_t VertexIndices[3] = {0, 0, 0};
    float VertexNormals[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    float S[3] = {0, 0, 0};
    float T[3] = {0, 0, 0};
    uint8_t SmoothingGroup = 1;
    uint8_t GroupIndex = 0;

    void LoadFromStream(TMS3D_StreamReader &Stream);
    void SaveToStream(TMS3D_StreamWriter &Stream) const;
};

class TMS3D_Group
{
public:
    explicit TMS3D_Group(TMS3D_Model *AModel);

    TMS3D_Model *const Model;
    uint8_t Flags = 0;
    char Name[32] = {};
    uint16_t NumTriangles = 0;
    std::vector<uint16_t> TriangleIndices;
    int8_t MaterialIndex = -1;

    // Clears the whole field, then copies at most its width.
    void SetName(QByteArrayView Text);

    void LoadFromStream(TMS3D_StreamReader &Stream);
    void SaveToStream(TMS3D_StreamWriter &Stream) const;
};

class TMS3D_Material
{
public:
    explicit TMS3D_Material(TMS3D_Model *AModel);

    TMS3D_Model *const Model;
    char Name[32] = {};
    float Ambient[4] = {0, 0, 0, 0};
    float Diffuse[4] = {0, 0, 0, 0};
    float Specular[4] = {0, 0, 0, 0};
    float Emissive[4] = {0, 0, 0, 0};
    float Shininess = 0;
    float Transparency = 0;
    uint8_t Mode = 0;
    char Texture[128] = {};
    char AlphaMap[128] = {};
    // The four colours' alphas as the file held them, so that the check can report what was
    // stored: the load puts the transparency in their place, and a save writes that.
    float StoredAlphas[4] = {0, 0, 0, 0};

    // Each clears the whole field, then copies at most its width; bytes are kept as given.
    void SetName(QByteArrayView Text);
    void SetTexture(QByteArrayView Text);
    void SetAlphaMap(QByteArrayView Text);

    void SetAmbient(float R, float G, float B, float A);
    void SetDiffuse(float R, float G, float B, float A);
    void SetSpecular(float R, float G, float B, float A);
    void SetEmissive(float R, float G, float B, float A);

    void LoadFromStream(TMS3D_StreamReader &Stream);
    void SaveToStream(TMS3D_StreamWriter &Stream) const;
};

struct TMS3D_KeyFrameRot
{
    float Time = 0;
    float Rotation[3] = {0, 0, 0};
};

struct TMS3D_KeyFramePos
{
    float Time = 0;
    float Position[3] = {0, 0, 0};
};

class TMS3D_Joint
{
public:
    explicit TMS3D_Joint(TMS3D_Model *AModel);

    TMS3D_Model *const Model;
    uint8_t Flags = 0;
    char Name[32] = {};
    char ParentName[32] = {};
    float Rotation[3] = {0, 0, 0};
    float Position[3] = {0, 0, 0};
    uint16_t NumKeyFramesRot = 0;
    uint16_t NumKeyFramesTrans = 0;
    std::vector<TMS3D_KeyFrameRot> KeyFramesRot;
    std::vector<TMS3D_KeyFramePos> KeyFramesTrans;

    void SetName(QByteArrayView Text);
    void SetParentName(QByteArrayView Text);

    void LoadFromStream(TMS3D_StreamReader &Stream);
    void SaveToStream(TMS3D_StreamWriter &Stream) const;
};

// The parts of the file in order; a load that ends early names the one where it ended.
enum class TMS3D_Section {
    Header,
    Vertices,
    Triangles,
    Groups,
    Materials,
    Animation,
    Joints,
};

QString TMS3D_SectionName(TMS3D_Section Section);

// What the last load found. Loading itself never raises for bad content; callers that
// want to warn the user look here.
struct TMS3D_LoadResult
{
    enum class TStatus {
        NotLoaded, // no load has run yet
        Accepted,  // the whole body was there
        Refused,   // wrong id or version: Id and Version hold what was read
        CutShort,  // the data ended at EndOffset, inside Section
    };

    TStatus Status = TStatus::NotLoaded;
    QByteArray Id;        // the ten id bytes as they stand after the load
    int32_t Version = 0;
    qint64 EndOffset = 0; // bytes delivered before the data ended
    TMS3D_Section Section = TMS3D_Section::Header;
    // The bytes after the last joint went on past the model's TrailingLimit: only that
    // many were kept, and saving over the file would drop the rest.
    bool TrailingCut = false;
};

class TMS3D_Model
{
public:
    TMS3D_Model();
    ~TMS3D_Model(); // Destroy: clears, then releases the header and the lists
    TMS3D_Model(const TMS3D_Model &) = delete;
    TMS3D_Model &operator=(const TMS3D_Model &) = delete;

    QString FileName;
    // The permission bits of the file the model was read from, taken from the descriptor it
    // was read through; none for a model no file was read into. A new file written from the
    // model is never more readable than that file.
    std::optional<mode_t> SourceMode;
    TMS3D_Header Header;
    // Each list is reserved to its count before it is filled, so references into it stay
    // valid until the next Clear.
    std::vector<TMS3D_Vertex> Vertices;
    std::vector<TMS3D_Triangle> Triangles;
    std::vector<TMS3D_Group> Groups;
    std::vector<TMS3D_Material> Materials;
    std::vector<TMS3D_Joint> Joints;
    float AnimationFPS = 24.0f;
    float CurrentTime = 1.0f;
    int32_t TotalFrames = 0;
    uint16_t NumVertices = 0;
    uint16_t NumTriangles = 0;
    uint16_t NumGroups = 0;
    uint16_t NumMaterials = 0;
    uint16_t NumJoints = 0;

    // Everything that followed the last joint, kept as read and written back unchanged:
    // real files carry comments, vertex weights and joint colours there.
    QByteArray TrailingBytes;
    // At most this many of them are read. What real files carry there is bounded by the
    // counts (vertex weights and joint colours: under 2 MB for the largest model), apart
    // from comments, which are short notes; the limit is far above all of that, and keeps
    // a file with gigabytes of garbage after its joints from taking that much memory.
    static constexpr qint64 DefaultTrailingLimit = qint64(16) * 1024 * 1024;
    qint64 TrailingLimit = DefaultTrailingLimit;

    TMS3D_LoadResult LastLoad;

    void Clear();

    // How many times the model was cleared: an entity kept from an earlier count belongs to
    // a model that is gone, whatever the lists hold now.
    uint64_t Generation() const { return ClearCount; }
    // Called at the start of every Clear, before any entity goes, so that whoever holds a
    // borrowed entity drops it. A listener must be removed before its owner goes away.
    int AddClearListener(std::function<void()> Listener);
    void RemoveClearListener(int Id);

    TMS3D_Vertex *GetVertex(int32_t Index);
    TMS3D_Triangle *GetTriangle(int32_t Index);
    TMS3D_Group *GetGroup(int32_t Index);
    TMS3D_Material *GetMaterial(int32_t Index);
    TMS3D_Joint *GetJoint(int32_t Index);

    QByteArray GetId() const;
    int32_t GetVersion() const;

    // Raises EMS3D_FileError "Cannot open file %s" when the file exists but cannot be read.
    void LoadFromFile(const QString &AFileName);
    // Writes beside the target and replaces it only when every byte was written, by the
    // rule every written file follows (unit_FileReplace); a new file gets SourceMode's bits
    // less the umask. Raises "Cannot create file %s", or an error naming the file and the reason.
    void SaveToFile(const QString &AFileName) const;

    void LoadFromStream(QIODevice &Stream);
    // Whether Id is the model file's id, whatever the version.
    static bool HasModelId(QByteArrayView Id);
    // The header test a load applies: the model id and a version this program reads.
    static bool IsReadableHeader(QByteArrayView Id, int32_t Version);
    // Whether saving over the file would destroy something that is no model: it is a
    // regular file with content, and that content does not start with a readable header.
    // False when the file is missing, empty or cannot be read.
    static bool HoldsOtherContent(const QString &AFileName);
    // Returns false when the device refused some of the bytes.
    bool SaveToStream(QIODevice &Stream) const;

private:
    uint64_t ClearCount = 0;
    int LastListenerId = 0;
    std::vector<std::pair<int, std::function<void()>>> ClearListeners;
    // The arrays of the groups and joints that Clear destroyed, each with its room, for
    // the entities of the next load at the same places: a load after the first then
    // fills memory that is already in place (fresh pages each cost a page fault).
    std::vector<std::vector<uint16_t>> SpareTriangleIndices;
    std::vector<std::vector<TMS3D_KeyFrameRot>> SpareKeyFramesRot;
    std::vector<std::vector<TMS3D_KeyFramePos>> SpareKeyFramesTrans;
};
