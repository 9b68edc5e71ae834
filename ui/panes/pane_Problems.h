#pragma once

// The Problems pane: the model check's findings, one row each, its code marked by how
// serious it is. Activating a row (double click or Enter) reports its problem, so the
// window can select the entity it concerns. With no problems it says so.

#include "analysis/unit_ModelCheck.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <vector>

class QLabel;

class TProblemListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetProblems(std::vector<TMS3D_Problem> AProblems);
    const std::vector<TMS3D_Problem> &Problems() const { return List; }

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    std::vector<TMS3D_Problem> List;
};

class TPaneProblems : public QTreeView
{
    Q_OBJECT

public:
    explicit TPaneProblems(QWidget *Parent = nullptr);

    void SetProblems(std::vector<TMS3D_Problem> Problems);
    const std::vector<TMS3D_Problem> &Problems() const { return List->Problems(); }

    // "Problems (N)", the pane's title.
    QString Title() const;

    // Over the empty list: "No problems found".
    QLabel *Label_NoProblems = nullptr;

signals:
    void ProblemActivated(const TMS3D_Problem &Problem);

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    TProblemListModel *List;
};
