#pragma once

// The sections that later revisions of the format append after the last joint, read
// from the model's kept TrailingBytes. Reading is a separate, read-only pass: the model
// keeps the bytes as they were and saving writes them back unchanged, whatever is found
// here. Layout, all little-endian, in this order:
//
//   comments:      int32 sub-version (1); three times (groups, materials, joints) an
//                  int32 count, then per comment int32 index, int32 length, length bytes;
//                  then int32 has-model-comment (0 or 1) and, when 1, int32 length and
//                  length bytes
//   vertex extras: int32 sub-version (1, 2 or 3); per vertex int8 bone ids[3],
//                  uint8 weights[3], then 0, 1 or 2 uint32 extra values by sub-version
//   joint extras:  int32 sub-version (1); per joint float32 colour[3] (red, green, blue)
//   model extras:  int32 sub-version (1); float32 joint size, int32 transparency mode,
//                  float32 alpha reference
//
// Each of the last three may be missing (the file simply ends), but only in order. A
// section whose bytes do not fit is reported, never guessed at: its data and that of
// every later section stay empty.

#include "model/unit_MS3D.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TMS3D_Model;

enum class TMS3D_SectionState {
    Absent,            // the bytes end before the section begins
    Present,           // read whole; its data below is valid
    UnknownSubVersion, // the sub-version is not one this program knows; not read further
    Inconsistent,      // the bytes do not fit the counts or lengths; not read further
    NotReached,        // an earlier section could not be read, so where this one starts is unknown
};

// "absent", "present", "unknown sub-version", "inconsistent", "not reached".
QString TMS3D_SectionStateText(TMS3D_SectionState State);

struct TMS3D_SectionPart
{
    TMS3D_SectionState State = TMS3D_SectionState::Absent;
    int32_t SubVersion = 0; // as read; 0 when absent or not reached
    qint64 Offset = -1;     // where it starts in TrailingBytes; -1 when absent or not reached
    QString Reason;         // what did not fit, for UnknownSubVersion and Inconsistent
};

struct TMS3D_Comment
{
    int32_t Index = 0; // the entity the comment belongs to, as stored (not validated)
    QByteArray Text;   // 8-bit bytes as stored, without any terminator
};

struct TMS3D_VertexExtra
{
    int8_t BoneIds[3] = {-1, -1, -1}; // extra joints, -1 for none; not validated
    uint8_t Weights[3] = {0, 0, 0};   // as stored (0..100 in current files)
    uint32_t Extra[2] = {0, 0};       // sub-version 2 has Extra[0], 3 both; the rest stay 0
};

struct TMS3D_Sections
{
    TMS3D_SectionPart Comments;
    std::vector<TMS3D_Comment> GroupComments;
    std::vector<TMS3D_Comment> MaterialComments;
    std::vector<TMS3D_Comment> JointComments;
    std::optional<QByteArray> ModelComment;

    TMS3D_SectionPart VertexExtra;
    std::vector<TMS3D_VertexExtra> VertexExtras; // one per vertex when present, else empty

    TMS3D_SectionPart JointExtra;
    struct TColor
    {
        float Rgb[3] = {0, 0, 0};
    };
    std::vector<TColor> JointColors; // one per joint when present, else empty

    TMS3D_SectionPart ModelExtra;
    float JointSize = 0;
    int32_t TransparencyMode = 0;
    float AlphaRef = 0;

    // Bytes after the last section that was read whole (0 when everything fitted).
    qint64 LeftoverBytes = 0;

    // True when the kept bytes read, in order, as the sections above (any of the last
    // three possibly missing), each whole, with nothing after them. Also true when
    // there are no kept bytes at all.
    bool Consistent() const;
    // The first reason the bytes do not read that way, empty when Consistent().
    QString Inconsistency() const;

    // The comment of one entity, when there is one (the first with that index).
    const TMS3D_Comment *GroupComment(int Index) const;
    const TMS3D_Comment *MaterialComment(int Index) const;
    const TMS3D_Comment *JointComment(int Index) const;
};

// Reads Model.TrailingBytes against the model's vertex and joint counts. Never changes
// the model.
TMS3D_Sections ParseSections(const TMS3D_Model &Model);

// The bytes ParseSections reads back as Sections, for a model of VertexCount vertices
// and JointCount joints, followed by After (what should stay after the last known
// section). A section is written when it is Present, or when a later one is, since they
// may only be missing in order; the comments also when any comment exists. A section
// written without being Present holds defaults: no comments, no extra bones, black, zero.
// Vertex extras and joint colours are cut or padded to the counts; a vertex extras
// sub-version other than 1, 2 or 3 is written as 2.
QByteArray WriteSections(const TMS3D_Sections &Sections, int VertexCount, int JointCount,
                         const QByteArray &After = {});
