#include "ui/panes/pane_Problems.h"

#include "text/unit_PlainText.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>

namespace {

enum TColumn { ColumnEntity, ColumnCode, ColumnMessage, ColumnCount };

} // namespace

void TProblemListModel::SetProblems(std::vector<TMS3D_Problem> AProblems)
{
    beginResetModel();
    List = std::move(AProblems);
    endResetModel();
}

int TProblemListModel::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : int(List.size());
}

int TProblemListModel::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TProblemListModel::data(const QModelIndex &Index, int Role) const
{
    if (Role == Qt::DecorationRole && Index.isValid() && Index.column() == ColumnCode
        && Index.row() < int(List.size())) {
        const TMS3D_Severity Severity = ProblemCodeInfo(List[std::size_t(Index.row())].Code).Severity;
        return QApplication::style()->standardIcon(Severity == TMS3D_Severity::Info      ? QStyle::SP_MessageBoxInformation
                                                   : Severity == TMS3D_Severity::Warning ? QStyle::SP_MessageBoxWarning
                                                                                         : QStyle::SP_MessageBoxCritical);
    }
    if (!Index.isValid() || Index.row() >= int(List.size()) || (Role != Qt::DisplayRole && Role != Qt::ToolTipRole))
        return {};
    const TMS3D_Problem &Problem = List[std::size_t(Index.row())];
    QString Text;
    switch (Index.column()) {
    case ColumnEntity: Text = ProblemPlace(Problem); break;
    case ColumnCode: Text = ProblemCodeText(Problem.Code); break;
    case ColumnMessage: Text = Problem.Message; break;
    default: return {};
    }
    return Role == Qt::ToolTipRole ? PlainToolTip(Text) : Text;
}

QVariant TProblemListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
        return {};
    switch (Section) {
    case ColumnEntity: return QStringLiteral("Entity");
    case ColumnCode: return QStringLiteral("Code");
    case ColumnMessage: return QStringLiteral("Message");
    default: return {};
    }
}

TPaneProblems::TPaneProblems(QWidget *Parent) : QTreeView(Parent), List(new TProblemListModel(this))
{
    setObjectName(QStringLiteral("Problems"));
    setModel(List);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
    Label_NoProblems = new QLabel(QStringLiteral("No problems found"), viewport());
    Label_NoProblems->setObjectName(QStringLiteral("Label_NoProblems"));
    Label_NoProblems->setTextFormat(Qt::PlainText);
    Label_NoProblems->setAlignment(Qt::AlignCenter);
    Label_NoProblems->setWordWrap(true);
    Label_NoProblems->setEnabled(false); // drawn in the muted colour of a hint
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex &Index) {
        if (Index.isValid() && Index.row() < int(Problems().size()))
            emit ProblemActivated(Problems()[std::size_t(Index.row())]);
    });
}

void TPaneProblems::SetProblems(std::vector<TMS3D_Problem> Problems)
{
    List->SetProblems(std::move(Problems));
    resizeColumnToContents(ColumnEntity);
    resizeColumnToContents(ColumnCode);
    Label_NoProblems->setVisible(this->Problems().empty());
}

void TPaneProblems::resizeEvent(QResizeEvent *Event)
{
    QTreeView::resizeEvent(Event);
    Label_NoProblems->setGeometry(viewport()->rect());
}

QString TPaneProblems::Title() const
{
    return QStringLiteral("Problems (") + QString::number(Problems().size()) + QLatin1Char(')');
}
