#pragma once

// The text of the Properties pane: every field of one entity, the data that the sections
// after the joints hold for it and the problems the model check found in it. Plain text,
// one "Field: value" per line, so that it can be selected and copied as it stands.
// Numbers use the panels' number text and names their 8-bit characters.

#include "analysis/unit_ModelCheck.h"
#include "analysis/unit_MS3D_Sections.h"

#include <QString>

#include <vector>

class TMS3D_Model;

// What the pane shows. Index and Sub are 0-based; an index past the model's lists shows
// a line saying the entity is gone rather than anything stale.
struct TPropertySubject
{
    enum class TKind {
        None,        // nothing selected
        Model,       // the model itself, with its file and section data
        Category,    // one of the five lists; Category tells which
        Vertex,
        Triangle,
        Group,
        Material,
        Joint,
        KeyFrameRot, // Index is the joint, Sub the keyframe
        KeyFramePos,
    };

    TKind Kind = TKind::None;
    TEntityKind Category = TEntityKind::Model; // for TKind::Category
    int Index = -1;
    int Sub = -1;

    bool operator==(const TPropertySubject &) const = default;
};

QString PropertiesText(const TMS3D_Model &Model, const TMS3D_Sections &Sections,
                       const std::vector<TMS3D_Problem> &Problems, const TPropertySubject &Subject);
