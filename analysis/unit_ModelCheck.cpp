#include "analysis/unit_ModelCheck.h"

QString TEntityKindName(TEntityKind Kind)
{
    switch (Kind) {
    case TEntityKind::File:
        return QStringLiteral("file");
    case TEntityKind::Model:
        return QStringLiteral("model");
    case TEntityKind::Vertex:
        return QStringLiteral("vertex");
    case TEntityKind::Triangle:
        return QStringLiteral("triangle");
    case TEntityKind::Group:
        return QStringLiteral("group");
    case TEntityKind::Material:
        return QStringLiteral("material");
    case TEntityKind::Joint:
        return QStringLiteral("joint");
    }
    return {};
}

std::vector<TMS3D_Problem> CheckModel(const TMS3D_Model &, const TMS3D_Sections &)
{
    return {};
}

std::vector<TMS3D_Problem> CheckModel(const TMS3D_Model &Model)
{
    return CheckModel(Model, ParseSections(Model));
}

std::vector<TMS3D_Problem> ProblemsOf(const std::vector<TMS3D_Problem> &Problems, TEntityKind Entity,
                                      std::optional<int> Index)
{
    const bool Indexed = Entity != TEntityKind::File && Entity != TEntityKind::Model;
    std::vector<TMS3D_Problem> Result;
    for (const TMS3D_Problem &Problem : Problems)
        if (Problem.Entity == Entity && (!Indexed || Problem.Index == Index))
            Result.push_back(Problem);
    return Result;
}
