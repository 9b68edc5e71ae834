#include "ui/panes/unit_ProblemFixes.h"

#include "document/unit_Document.h"
#include "edit/unit_ModelFixes.h"
#include "ui/editors/unit_UserAction.h"
#include "ui/panes/pane_Problems.h"
#include "ui/panes/unit_ModelInspector.h"
#include "ui/unit_Dialogs.h"

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TProblemFixes::TProblemFixes(QWidget *AWindow, TModelInspector *AInspector, TDocument *ADocument, TDialogs *ADialogs)
    : QObject(AWindow), Window(AWindow), Inspector(AInspector), Document(ADocument), Dialogs(ADialogs)
{
    TPaneProblems *List = Inspector->Problems;
    auto *Pane = new QWidget;
    auto *Column = new QVBoxLayout(Pane);
    Column->setContentsMargins(0, 0, 0, 0);
    Column->addWidget(List);
    auto *Row = new QHBoxLayout;
    Row->setContentsMargins(4, 0, 4, 4);
    Button_Fix = new QPushButton(QStringLiteral("Fix"), Pane);
    Button_Fix->setObjectName(QStringLiteral("Button_Fix"));
    Button_FixAll = new QPushButton(QStringLiteral("Fix All of This Kind"), Pane);
    Button_FixAll->setObjectName(QStringLiteral("Button_FixAll"));
    Row->addWidget(Button_Fix);
    Row->addWidget(Button_FixAll);
    Row->addStretch(1);
    Column->addLayout(Row);
    Inspector->ProblemsPane->setWidget(Pane);

    MenuItem_Fix = new QAction(QStringLiteral("&Fix"), List);
    MenuItem_FixAll = new QAction(QStringLiteral("Fix &All of This Kind"), List);
    List->addAction(MenuItem_Fix);
    List->addAction(MenuItem_FixAll);
    List->setContextMenuPolicy(Qt::ActionsContextMenu);

    const auto Run = [this](void (TProblemFixes::*Command)()) {
        return [this, Command] { RunUserAction([this, Command] { (this->*Command)(); }); };
    };
    connect(Button_Fix, &QPushButton::clicked, this, Run(&TProblemFixes::FixSelected));
    connect(Button_FixAll, &QPushButton::clicked, this, Run(&TProblemFixes::FixAllOfKind));
    connect(MenuItem_Fix, &QAction::triggered, this, Run(&TProblemFixes::FixSelected));
    connect(MenuItem_FixAll, &QAction::triggered, this, Run(&TProblemFixes::FixAllOfKind));
    connect(List->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TProblemFixes::SelectionChanged);
    connect(List->model(), &QAbstractItemModel::modelReset, this, &TProblemFixes::SelectionChanged);
    SelectionChanged();
}

const TMS3D_Problem *TProblemFixes::Selected() const
{
    const TPaneProblems *List = Inspector->Problems;
    const int Row = List->currentIndex().row();
    if (Row < 0 || Row >= int(List->Problems().size()))
        return nullptr;
    return &List->Problems()[std::size_t(Row)];
}

void TProblemFixes::SelectionChanged()
{
    const TMS3D_Problem *Problem = Selected();
    const bool Fixable = Problem && HasFix(Problem->Code);
    for (QObject *Control : std::initializer_list<QObject *>{Button_Fix, Button_FixAll, MenuItem_Fix, MenuItem_FixAll})
        Control->setProperty("enabled", Fixable);
}

bool TProblemFixes::Confirm(const TMS3D_Problem &Problem) const
{
    if (Problem.Code != TMS3D_ProblemCode::SectionInconsistent)
        return true;
    return Dialogs->AskYesNo(Window, ApplicationTitle(),
                             QStringLiteral("The bytes after the joints do not read as the later sections. Drop all "
                                            "%1 bytes after the joints (comments, vertex weights, joint colours "
                                            "and what follows them)?")
                                 .arg(Document->GetModel()->TrailingBytes.size()));
}

void TProblemFixes::SelectRow(int Row)
{
    TPaneProblems *List = Inspector->Problems;
    const int Rows = int(List->Problems().size());
    if (Rows > 0)
        List->setCurrentIndex(List->model()->index(std::min(Row, Rows - 1), 0));
}

void TProblemFixes::FixSelected()
{
    const TMS3D_Problem *Found = Selected();
    if (!Found || !HasFix(Found->Code) || !Confirm(*Found))
        return;
    const TMS3D_Problem Problem = *Found;
    const int Row = Inspector->Problems->currentIndex().row();
    const QString Label = QStringLiteral("Fix ") + ProblemEntityName(Problem)
        + (ProblemIndex(Problem) ? QLatin1Char(' ') + QString::number(*ProblemIndex(Problem)) : QString())
        + QStringLiteral(": ") + ProblemCodeText(Problem.Code);
    Document->EditStructure(Label, Problem.Entity.value_or(TEntityAddress::Model()),
                            [&](TMS3D_Model &Model) { return FixProblem(Model, Problem).has_value(); });
    SelectRow(Row);
}

void TProblemFixes::FixAllOfKind()
{
    const TMS3D_Problem *Found = Selected();
    if (!Found || !HasFix(Found->Code) || !Confirm(*Found))
        return;
    const TMS3D_Problem Problem = *Found;
    const int Row = Inspector->Problems->currentIndex().row();
    const std::vector<TMS3D_Problem> All = Document->Problems();
    Document->EditStructure(QStringLiteral("Fix All ") + ProblemCodeText(Problem.Code),
                            Problem.Entity.value_or(TEntityAddress::Model()),
                            [&](TMS3D_Model &Model) { return !FixAllOfCode(Model, All, Problem.Code).empty(); });
    SelectRow(Row);
}
