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

// What the pane shows: nothing, an entity, or one of the model's five lists. An address
// the model does not hold shows a line saying the entity is gone rather than anything
// stale.
struct TPropertySubject
{
    enum class TKind { None, Entity, Category };

    TKind Kind = TKind::None;
    TEntityAddress Entity;                      // for TKind::Entity
    TEntityKind Category = TEntityKind::Model; // for TKind::Category: Vertex .. Joint

    static TPropertySubject Of(const TEntityAddress &Address) { return {TKind::Entity, Address}; }
    static TPropertySubject ListOf(TEntityKind Kind) { return {TKind::Category, {}, Kind}; }

    bool operator==(const TPropertySubject &) const = default;
};

QString PropertiesText(const TMS3D_Model &Model, const TMS3D_Sections &Sections,
                       const std::vector<TMS3D_Problem> &Problems, const TPropertySubject &Subject);
