#pragma once

// Every modal question the main window asks goes through TDialogs, so that tests can
// answer it and the window never blocks on a dialog nobody sees.

#include <QColor>
#include <QString>

#include <optional>

class QDialog;
class QProgressDialog;
class QWidget;

enum class TSaveAnswer { Yes, No, Cancel };
enum class TApplyAnswer { Apply, Discard, Cancel };

struct TFileDialogRequest
{
    enum class TKind { Open, Save };

    TKind Kind = TKind::Open;
    QString Title;
    QString Filter;   // in Qt's form: "Description (*.ext)"
    QString Folder;   // empty: the dialog's own default folder
    QString FileName; // empty: nothing proposed
};

class TDialogs
{
public:
    virtual ~TDialogs() = default;

    // The chosen name, or nothing when cancelled. Folder, FileName and the result are
    // names as FileName8 keeps them, so a name whose bytes are not text survives.
    virtual std::optional<QString> ExecFileDialog(QWidget *Parent, const TFileDialogRequest &Request) = 0;

    // "There are changes, do you wish to save?" with Yes, No and Cancel.
    virtual TSaveAnswer AskSaveChanges(QWidget *Parent) = 0;

    // Before leaving a panel that holds typing not yet applied: Text names the entity's
    // question ("Apply the changes to Joint# 14?"), with Apply (the default), Discard and
    // Cancel. Dialogs that cannot ask keep the typing and stay where they are.
    virtual TApplyAnswer AskApplyChanges(QWidget *, const QString & /*Text*/) { return TApplyAnswer::Cancel; }

    // A modal box with the stop icon and one OK button; Text is shown as given.
    virtual void ShowError(QWidget *Parent, const QString &Caption, const QString &Text) = 0;

    // A modal box with the warning icon and one OK button.
    virtual void ShowWarning(QWidget *Parent, const QString &Caption, const QString &Text) = 0;

    // A question before an action that would lose something, with Yes and No, No being
    // the default; true for Yes. Dialogs that cannot ask keep to the safe answer.
    virtual bool AskYesNo(QWidget *, const QString & /*Caption*/, const QString & /*Text*/) { return false; }

    // The program's About box: its icon, the text and one OK button.
    virtual void ShowAbout(QWidget *, const QString & /*Caption*/, const QString & /*Text*/) {}
    // A dialog of the window's own, whose controls are public; true when it was accepted.
    // Dialogs that cannot ask keep to the safe answer, as if it was cancelled.
    virtual bool ExecDialog(QWidget *, QDialog & /*Dialog*/) { return false; }
    // A modal dialog that shows how far work on another thread got: the work closes it when
    // it ends, and closing it first (its Cancel button, Escape) asks the work to stop. It
    // waits for nobody's answer, so every kind of dialogs runs it as it is.
    virtual void ExecProgress(QWidget *Parent, QProgressDialog &Dialog);
    // A colour, starting from Initial; nothing when cancelled. Dialogs that cannot ask
    // give nothing.
    virtual std::optional<QColor> AskColor(QWidget *, const QColor & /*Initial*/) { return std::nullopt; }
};

// The real dialogs: Qt's file dialogs and message boxes.
class TQtDialogs : public TDialogs
{
public:
    std::optional<QString> ExecFileDialog(QWidget *Parent, const TFileDialogRequest &Request) override;
    TSaveAnswer AskSaveChanges(QWidget *Parent) override;
    TApplyAnswer AskApplyChanges(QWidget *Parent, const QString &Text) override;
    void ShowError(QWidget *Parent, const QString &Caption, const QString &Text) override;
    void ShowWarning(QWidget *Parent, const QString &Caption, const QString &Text) override;
    bool AskYesNo(QWidget *Parent, const QString &Caption, const QString &Text) override;
    void ShowAbout(QWidget *Parent, const QString &Caption, const QString &Text) override;
    bool ExecDialog(QWidget *Parent, QDialog &Dialog) override;
    std::optional<QColor> AskColor(QWidget *Parent, const QColor &Initial) override;
};
