#include "analysis/unit_MS3D_Sections.h"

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
    return {};
}

const TMS3D_Comment *TMS3D_Sections::GroupComment(int) const
{
    return nullptr;
}

const TMS3D_Comment *TMS3D_Sections::MaterialComment(int) const
{
    return nullptr;
}

const TMS3D_Comment *TMS3D_Sections::JointComment(int) const
{
    return nullptr;
}

TMS3D_Sections ParseSections(const TMS3D_Model &)
{
    return {};
}
