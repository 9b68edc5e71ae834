#include "analysis/unit_MS3D_Sections.h"

#include "model/unit_MS3D_Stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// A forward reader over the kept bytes that knows how many are left, so that every
// length and count is checked against the bytes before anything is allocated.
class TSectionReader
{
public:
    explicit TSectionReader(const QByteArray &Bytes)
        : Data(reinterpret_cast<const unsigned char *>(Bytes.constData())), Size(Bytes.size())
    {
    }

    qint64 Position() const { return At; }
    qint64 Left() const { return Size - At; }
    bool AtEnd() const { return At == Size; }

    int32_t Int32()
    {
        const uint32_t Value = MS3D_Bytes::GetU32(Data + At);
        At += 4;
        return static_cast<int32_t>(Value);
    }

    float Float32()
    {
        const uint32_t Bits = MS3D_Bytes::GetU32(Data + At);
        At += 4;
        return std::bit_cast<float>(Bits);
    }

    const unsigned char *Take(qint64 N)
    {
        const unsigned char *P = Data + At;
        At += N;
        return P;
    }

private:
    const unsigned char *Data;
    qint64 Size;
    qint64 At = 0;
};

// Marks a section failed with a reason; the sections after it cannot be located.
bool Fail(TMS3D_SectionPart &Part, TMS3D_SectionState State, QString Reason)
{
    Part.State = State;
    Part.Reason = std::move(Reason);
    return false;
}

// Starts a section: Absent when the bytes have ended, else reads its sub-version.
// Returns false when the section is absent or its sub-version cannot even be read.
bool Begin(TSectionReader &In, TMS3D_SectionPart &Part, const char *What)
{
    if (In.AtEnd())
        return false; // stays Absent
    Part.Offset = In.Position();
    if (In.Left() < 4)
        return Fail(Part, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("%1: %2 bytes left where a 4-byte sub-version belongs").arg(What).arg(In.Left()));
    Part.SubVersion = In.Int32();
    return true;
}

bool ReadCommentList(TSectionReader &In, TMS3D_SectionPart &Part, const char *What,
                     std::vector<TMS3D_Comment> &Comments)
{
    if (In.Left() < 4)
        return Fail(Part, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("comments: the bytes end before the %1 comment count").arg(What));
    const int32_t Count = In.Int32();
    // Each comment takes at least 8 bytes, which bounds any count worth reserving for.
    if (Count < 0 || Count > In.Left() / 8)
        return Fail(Part, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("comments: %1 %2 comments do not fit in the %3 bytes left")
                        .arg(Count)
                        .arg(What)
                        .arg(In.Left()));
    Comments.reserve(static_cast<std::size_t>(Count));
    for (int32_t I = 0; I < Count; ++I) {
        if (In.Left() < 8)
            return Fail(Part, TMS3D_SectionState::Inconsistent,
                        QStringLiteral("comments: %1 comment %2 is cut short").arg(What).arg(I));
        TMS3D_Comment Comment;
        Comment.Index = In.Int32();
        const int32_t Length = In.Int32();
        if (Length < 0 || Length > In.Left())
            return Fail(Part, TMS3D_SectionState::Inconsistent,
                        QStringLiteral("comments: %1 comment %2 is %3 bytes long but %4 are left")
                            .arg(What)
                            .arg(I)
                            .arg(Length)
                            .arg(In.Left()));
        Comment.Text = QByteArray(reinterpret_cast<const char *>(In.Take(Length)), Length);
        Comments.push_back(std::move(Comment));
    }
    return true;
}

bool ReadComments(TSectionReader &In, TMS3D_Sections &S)
{
    if (!Begin(In, S.Comments, "comments"))
        return false;
    if (S.Comments.SubVersion != 1)
        return Fail(S.Comments, TMS3D_SectionState::UnknownSubVersion,
                    QStringLiteral("comments: unknown sub-version %1").arg(S.Comments.SubVersion));
    if (!ReadCommentList(In, S.Comments, "group", S.GroupComments)
        || !ReadCommentList(In, S.Comments, "material", S.MaterialComments)
        || !ReadCommentList(In, S.Comments, "joint", S.JointComments))
        return false;
    if (In.Left() < 4)
        return Fail(S.Comments, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("comments: the bytes end before the model comment flag"));
    const int32_t HasModelComment = In.Int32();
    if (HasModelComment != 0 && HasModelComment != 1)
        return Fail(S.Comments, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("comments: the model comment flag is %1, not 0 or 1").arg(HasModelComment));
    if (HasModelComment == 1) {
        const int32_t Length = In.Left() < 4 ? -1 : In.Int32();
        if (Length < 0 || Length > In.Left())
            return Fail(S.Comments, TMS3D_SectionState::Inconsistent,
                        QStringLiteral("comments: the model comment does not fit in the bytes left"));
        S.ModelComment = QByteArray(reinterpret_cast<const char *>(In.Take(Length)), Length);
    }
    S.Comments.State = TMS3D_SectionState::Present;
    return true;
}

bool ReadVertexExtras(TSectionReader &In, TMS3D_Sections &S, int NumVertices)
{
    TMS3D_SectionPart &Part = S.VertexExtra;
    if (!Begin(In, Part, "vertex extras"))
        return false;
    if (Part.SubVersion < 1 || Part.SubVersion > 3)
        return Fail(Part, TMS3D_SectionState::UnknownSubVersion,
                    QStringLiteral("vertex extras: unknown sub-version %1").arg(Part.SubVersion));
    const int ExtraWords = Part.SubVersion - 1;
    const qint64 RecordSize = 6 + 4 * ExtraWords;
    if (In.Left() < RecordSize * NumVertices)
        return Fail(Part, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("vertex extras: %1 vertices need %2 bytes but %3 are left")
                        .arg(NumVertices)
                        .arg(RecordSize * NumVertices)
                        .arg(In.Left()));
    S.VertexExtras.resize(static_cast<std::size_t>(NumVertices));
    const unsigned char *P = In.Take(RecordSize * NumVertices);
    for (TMS3D_VertexExtra &Extra : S.VertexExtras) {
        std::memcpy(Extra.BoneIds, P, 3);
        std::memcpy(Extra.Weights, P + 3, 3);
        for (int W = 0; W < ExtraWords; ++W)
            Extra.Extra[W] = MS3D_Bytes::GetU32(P + 6 + 4 * W);
        P += RecordSize;
    }
    Part.State = TMS3D_SectionState::Present;
    return true;
}

bool ReadJointExtras(TSectionReader &In, TMS3D_Sections &S, int NumJoints)
{
    TMS3D_SectionPart &Part = S.JointExtra;
    if (!Begin(In, Part, "joint extras"))
        return false;
    if (Part.SubVersion != 1)
        return Fail(Part, TMS3D_SectionState::UnknownSubVersion,
                    QStringLiteral("joint extras: unknown sub-version %1").arg(Part.SubVersion));
    if (In.Left() < 12 * qint64(NumJoints))
        return Fail(Part, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("joint extras: %1 joints need %2 bytes but %3 are left")
                        .arg(NumJoints)
                        .arg(12 * NumJoints)
                        .arg(In.Left()));
    S.JointColors.resize(static_cast<std::size_t>(NumJoints));
    for (TMS3D_Sections::TColor &Color : S.JointColors)
        for (float &Channel : Color.Rgb)
            Channel = In.Float32();
    Part.State = TMS3D_SectionState::Present;
    return true;
}

bool ReadModelExtras(TSectionReader &In, TMS3D_Sections &S)
{
    TMS3D_SectionPart &Part = S.ModelExtra;
    if (!Begin(In, Part, "model extras"))
        return false;
    if (Part.SubVersion != 1)
        return Fail(Part, TMS3D_SectionState::UnknownSubVersion,
                    QStringLiteral("model extras: unknown sub-version %1").arg(Part.SubVersion));
    if (In.Left() < 12)
        return Fail(Part, TMS3D_SectionState::Inconsistent,
                    QStringLiteral("model extras: 12 bytes needed but %1 are left").arg(In.Left()));
    S.JointSize = In.Float32();
    S.TransparencyMode = In.Int32();
    S.AlphaRef = In.Float32();
    Part.State = TMS3D_SectionState::Present;
    return true;
}

const TMS3D_Comment *FindComment(const std::vector<TMS3D_Comment> &Comments, int Index)
{
    for (const TMS3D_Comment &Comment : Comments)
        if (Comment.Index == Index)
            return &Comment;
    return nullptr;
}

} // namespace

QString TMS3D_SectionStateText(TMS3D_SectionState State)
{
    switch (State) {
    case TMS3D_SectionState::Absent:
        return QStringLiteral("absent");
    case TMS3D_SectionState::Present:
        return QStringLiteral("present");
    case TMS3D_SectionState::UnknownSubVersion:
        return QStringLiteral("unknown sub-version");
    case TMS3D_SectionState::Inconsistent:
        return QStringLiteral("inconsistent");
    case TMS3D_SectionState::NotReached:
        return QStringLiteral("not reached");
    }
    return {};
}

bool TMS3D_Sections::Consistent() const
{
    return Inconsistency().isEmpty();
}

QString TMS3D_Sections::Inconsistency() const
{
    for (const TMS3D_SectionPart *Part : {&Comments, &VertexExtra, &JointExtra, &ModelExtra})
        if (Part->State == TMS3D_SectionState::UnknownSubVersion || Part->State == TMS3D_SectionState::Inconsistent)
            return Part->Reason;
    if (LeftoverBytes > 0)
        return QStringLiteral("%1 bytes follow the last section").arg(LeftoverBytes);
    return {};
}

const TMS3D_Comment *TMS3D_Sections::GroupComment(int Index) const
{
    return FindComment(GroupComments, Index);
}

const TMS3D_Comment *TMS3D_Sections::MaterialComment(int Index) const
{
    return FindComment(MaterialComments, Index);
}

const TMS3D_Comment *TMS3D_Sections::JointComment(int Index) const
{
    return FindComment(JointComments, Index);
}

TMS3D_Sections ParseSections(const TMS3D_Model &Model)
{
    TMS3D_Sections S;
    TSectionReader In(Model.TrailingBytes);
    const bool Whole = ReadComments(In, S) && ReadVertexExtras(In, S, int(Model.Vertices.size()))
        && ReadJointExtras(In, S, int(Model.Joints.size())) && ReadModelExtras(In, S);
    if (Whole) {
        S.LeftoverBytes = In.Left();
        return S;
    }
    // A section that failed leaves where the next one starts unknown; an absent one means
    // the bytes ended there, and so every later one is absent too.
    bool Failed = false;
    for (TMS3D_SectionPart *Part : {&S.Comments, &S.VertexExtra, &S.JointExtra, &S.ModelExtra}) {
        if (Failed)
            Part->State = TMS3D_SectionState::NotReached;
        Failed = Failed || Part->State == TMS3D_SectionState::UnknownSubVersion
            || Part->State == TMS3D_SectionState::Inconsistent;
    }
    return S;
}

namespace {

// Writes into bytes sized beforehand, so that a model's worth of vertex extras costs one
// allocation; a write that would pass the end is dropped rather than made.
class TSectionWriter
{
public:
    explicit TSectionWriter(qint64 Size) : Bytes(Size, Qt::Uninitialized) {}

    // Room for N bytes the caller fills, or null when they would pass the end.
    unsigned char *Claim(qint64 N)
    {
        if (N < 0 || N > Bytes.size() - At)
            return nullptr;
        unsigned char *P = reinterpret_cast<unsigned char *>(Bytes.data()) + At;
        At += N;
        return P;
    }
    void Raw(const void *Data, qint64 N)
    {
        if (N <= 0)
            return;
        if (unsigned char *P = Claim(N))
            std::memcpy(P, Data, std::size_t(N));
    }
    void Int32(int32_t Value)
    {
        unsigned char B[4];
        MS3D_Bytes::PutU32(B, static_cast<uint32_t>(Value));
        Raw(B, 4);
    }
    void Float32(float Value) { Int32(std::bit_cast<int32_t>(Value)); }
    void Text(const QByteArray &Text)
    {
        Int32(int32_t(Text.size()));
        Raw(Text.constData(), Text.size());
    }

    // The bytes written; shorter than sized only if the sizes above were wrong.
    QByteArray Take()
    {
        if (At == 0)
            return {};
        Bytes.truncate(At);
        return std::move(Bytes);
    }

private:
    QByteArray Bytes;
    qint64 At = 0;
};

bool Present(const TMS3D_SectionPart &Part)
{
    return Part.State == TMS3D_SectionState::Present;
}

qint64 CommentListSize(const std::vector<TMS3D_Comment> &Comments)
{
    qint64 Size = 4;
    for (const TMS3D_Comment &Comment : Comments)
        Size += 8 + Comment.Text.size();
    return Size;
}

qint64 CommentsSize(const TMS3D_Sections &S)
{
    return 4 + CommentListSize(S.GroupComments) + CommentListSize(S.MaterialComments)
        + CommentListSize(S.JointComments) + 4 + (S.ModelComment ? 4 + S.ModelComment->size() : 0);
}

void WriteCommentList(TSectionWriter &Out, const std::vector<TMS3D_Comment> &Comments)
{
    Out.Int32(int32_t(Comments.size()));
    for (const TMS3D_Comment &Comment : Comments) {
        Out.Int32(Comment.Index);
        Out.Text(Comment.Text);
    }
}

void WriteComments(TSectionWriter &Out, const TMS3D_Sections &S)
{
    Out.Int32(1);
    WriteCommentList(Out, S.GroupComments);
    WriteCommentList(Out, S.MaterialComments);
    WriteCommentList(Out, S.JointComments);
    Out.Int32(S.ModelComment ? 1 : 0);
    if (S.ModelComment)
        Out.Text(*S.ModelComment);
}

int32_t VertexExtraSubVersion(const TMS3D_Sections &S)
{
    return S.VertexExtra.SubVersion >= 1 && S.VertexExtra.SubVersion <= 3 ? S.VertexExtra.SubVersion : 2;
}

qint64 VertexExtraRecordSize(int32_t SubVersion)
{
    return 6 + 4 * (SubVersion - 1);
}

void WriteVertexExtras(TSectionWriter &Out, const TMS3D_Sections &S, int VertexCount)
{
    const int32_t SubVersion = VertexExtraSubVersion(S);
    Out.Int32(SubVersion);
    const qint64 RecordSize = VertexExtraRecordSize(SubVersion);
    unsigned char *P = Out.Claim(RecordSize * VertexCount);
    if (!P)
        return;
    const TMS3D_VertexExtra None;
    for (int V = 0; V < VertexCount; ++V, P += RecordSize) {
        const TMS3D_VertexExtra &Extra = std::size_t(V) < S.VertexExtras.size() ? S.VertexExtras[std::size_t(V)] : None;
        std::memcpy(P, Extra.BoneIds, 3);
        std::memcpy(P + 3, Extra.Weights, 3);
        for (int W = 0; W < SubVersion - 1; ++W)
            MS3D_Bytes::PutU32(P + 6 + 4 * W, Extra.Extra[W]);
    }
}

void WriteJointExtras(TSectionWriter &Out, const TMS3D_Sections &S, int JointCount)
{
    Out.Int32(1);
    const TMS3D_Sections::TColor Black;
    for (int J = 0; J < JointCount; ++J) {
        const TMS3D_Sections::TColor &Color = std::size_t(J) < S.JointColors.size() ? S.JointColors[std::size_t(J)] : Black;
        for (float Channel : Color.Rgb)
            Out.Float32(Channel);
    }
}

} // namespace

QByteArray WriteSections(const TMS3D_Sections &S, int VertexCount, int JointCount, const QByteArray &After)
{
    const bool ModelExtra = Present(S.ModelExtra);
    const bool JointExtra = ModelExtra || Present(S.JointExtra);
    const bool VertexExtra = JointExtra || Present(S.VertexExtra);
    const bool Comments = VertexExtra || Present(S.Comments) || !S.GroupComments.empty()
        || !S.MaterialComments.empty() || !S.JointComments.empty() || S.ModelComment.has_value();
    VertexCount = std::max(VertexCount, 0);
    JointCount = std::max(JointCount, 0);

    const qint64 Size = (Comments ? CommentsSize(S) : 0)
        + (VertexExtra ? 4 + VertexExtraRecordSize(VertexExtraSubVersion(S)) * VertexCount : 0)
        + (JointExtra ? 4 + 12 * qint64(JointCount) : 0) + (ModelExtra ? 16 : 0) + After.size();
    TSectionWriter Out(Size);
    if (Comments)
        WriteComments(Out, S);
    if (VertexExtra)
        WriteVertexExtras(Out, S, VertexCount);
    if (JointExtra)
        WriteJointExtras(Out, S, JointCount);
    if (ModelExtra) {
        Out.Int32(1);
        Out.Float32(S.JointSize);
        Out.Int32(S.TransparencyMode);
        Out.Float32(S.AlphaRef);
    }
    Out.Raw(After.constData(), After.size());
    return Out.Take();
}
