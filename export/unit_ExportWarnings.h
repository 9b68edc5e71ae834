#pragma once

// What an export lost or put something else in place of. Each kind is told once per model,
// with how often it happened and where first, so a broken model gives a few readable lines
// instead of one per triangle.

#include <QString>

#include <vector>

struct TExportWarning
{
    QString Code;    // one of the codes below
    QString Message; // a sentence, without the file name
};

namespace ExportCode {
inline constexpr const char *TriangleVertexIndex = "triangle-vertex-index";
inline constexpr const char *GroupTriangleIndex = "group-triangle-index";
inline constexpr const char *GroupMaterialIndex = "group-material-index";
inline constexpr const char *TriangleNoGroup = "triangle-no-group";
inline constexpr const char *ValueNotFinite = "value-not-finite";
inline constexpr const char *NormalReplaced = "normal-replaced";
inline constexpr const char *ColorClamped = "color-clamped";
inline constexpr const char *KeyframeLeftOut = "keyframe-left-out";
inline constexpr const char *KeyframeTimeMoved = "keyframe-time-moved";
inline constexpr const char *TextureMissing = "texture-missing";
inline constexpr const char *TextureConverted = "texture-converted";
inline constexpr const char *ClipEmpty = "clip-empty";
} // namespace ExportCode

// Counts occurrences per code and subject, and words each kind once.
class TExportWarnings
{
public:
    // First names where it happened first ("triangle 12"), Detail what happened there
    // ("names no vertex; left out"); later ones with the same code and detail are counted.
    void Count(const char *Code, const QString &First, const QString &Detail);
    // A warning told as it stands (each texture has its own).
    void Add(const char *Code, const QString &Message);

    std::vector<TExportWarning> Take() const;

private:
    struct TEntry
    {
        QString Code, Detail, First, Message;
        int Times = 0;
    };
    std::vector<TEntry> Entries;
};
