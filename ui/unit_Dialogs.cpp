#include "ui/unit_Dialogs.h"

#include "model/unit_FileName.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace {

// A box grows with its text, past the screen's bottom and its own buttons with it: a text
// longer than this shows its beginning in the box and the whole of it in the details,
// which scroll.
constexpr qsizetype BoxLines = 24;
constexpr qsizetype BoxCharacters = 2000;

// Shown as given: Qt guesses rich text from a "<", and a typed "<b>" must show as typed.
void SetBoxText(QMessageBox &Box, const QString &Text)
{
    Box.setTextFormat(Qt::PlainText);
    const QStringList Lines = Text.split(QLatin1Char('\n'));
    if (Lines.size() <= BoxLines && Text.size() <= BoxCharacters) {
        Box.setText(Text);
        return;
    }
    Box.setText(Lines.mid(0, BoxLines).join(QLatin1Char('\n')).left(BoxCharacters) +
                QStringLiteral("\n…\n\nThe whole text is under Show Details."));
    Box.setDetailedText(Text);
}

} // namespace

std::optional<QString> TQtDialogs::ExecFileDialog(QWidget *Parent, const TFileDialogRequest &Request)
{
    QFileDialog Dialog(Parent, Request.Title);
    Dialog.setNameFilter(Request.Filter);
    if (Request.Kind == TFileDialogRequest::TKind::Open) {
        Dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Only an existing file in an existing folder can be picked.
        Dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.setFileMode(QFileDialog::AnyFile);
        // Replacing an existing file is confirmed (Qt's default for saving), and no
        // extension is ever added: the name is used as typed.
        Dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        Dialog.setDefaultSuffix(QString());
    }
    // Qt's dialog knows names only as text: it is given them as shown, and what it returns
    // is mapped back to the exact names.
    if (!Request.Folder.isEmpty())
        Dialog.setDirectory(FileName8::ForDisplay(Request.Folder));
    // The folder is set first, since a bare file name is taken relative to the dialog's current
    // directory.
    if (!Request.FileName.isEmpty())
        Dialog.selectFile(FileName8::ForDisplay(Request.FileName));
    // An accepted dialog with an empty list counts as cancelled, so constFirst below has an
    // element to return.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString Chosen = Dialog.selectedFiles().constFirst();
    // The two parts are joined without a separator, so Folder has to end in one: "/m/" and
    // "a.ms3d" give "/m/a.ms3d". If the user keeps the proposal, the exact name is returned
    // instead of being rebuilt from its displayed text.
    const QString Proposed = Request.Folder + Request.FileName;
    if (!Request.FileName.isEmpty() && Chosen == FileName8::ForDisplay(Proposed))
        return Proposed;
    return FileName8::FromDialog(Chosen);
}

TSaveAnswer TQtDialogs::AskSaveChanges(QWidget *Parent)
{
    QMessageBox Box(QMessageBox::NoIcon, QStringLiteral("Tessarin"),
                    QStringLiteral("There are changes, do you wish to save?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Parent);
    Box.setTextFormat(Qt::PlainText);
    Box.setDefaultButton(QMessageBox::Yes);
    // Escape and the box's close button both mean Cancel.
    Box.setEscapeButton(QMessageBox::Cancel);
    Box.exec();
    // Only Yes and No are tested by button; whatever else ended the box falls through to Cancel.
    const QAbstractButton *Clicked = Box.clickedButton();
    if (Clicked == Box.button(QMessageBox::Yes))
        return TSaveAnswer::Yes;
    if (Clicked == Box.button(QMessageBox::No))
        return TSaveAnswer::No;
    return TSaveAnswer::Cancel;
}

TApplyAnswer TQtDialogs::AskApplyChanges(QWidget *Parent, const QString &Text)
{
    QMessageBox Box(QMessageBox::Question, QStringLiteral("Tessarin"), QString(),
                    QMessageBox::Apply | QMessageBox::Discard | QMessageBox::Cancel, Parent);
    SetBoxText(Box, Text);
    Box.setDefaultButton(QMessageBox::Apply);
    Box.setEscapeButton(QMessageBox::Cancel);
    Box.exec();
    const QAbstractButton *Clicked = Box.clickedButton();
    if (Clicked == Box.button(QMessageBox::Apply))
        return TApplyAnswer::Apply;
    if (Clicked == Box.button(QMessageBox::Discard))
        return TApplyAnswer::Discard;
    return TApplyAnswer::Cancel;
}

void TQtDialogs::ShowError(QWidget *Parent, const QString &Caption, const QString &Text)
{
    QMessageBox Box(QMessageBox::Critical, Caption, QString(), QMessageBox::Ok, Parent);
    SetBoxText(Box, Text);
    Box.exec();
}

void TQtDialogs::ShowWarning(QWidget *Parent, const QString &Caption, const QString &Text)
{
    QMessageBox Box(QMessageBox::Warning, Caption, QString(), QMessageBox::Ok, Parent);
    SetBoxText(Box, Text);
    Box.exec();
}

bool TQtDialogs::AskYesNo(QWidget *Parent, const QString &Caption, const QString &Text)
{
    QMessageBox Box(QMessageBox::Warning, Caption, QString(), QMessageBox::Yes | QMessageBox::No, Parent);
    SetBoxText(Box, Text);
    Box.setDefaultButton(QMessageBox::No);
    Box.setEscapeButton(QMessageBox::No);
    return Box.exec() == QMessageBox::Yes;
}

void TQtDialogs::ShowAbout(QWidget *Parent, const QString &Caption, const QString &Text)
{
    QMessageBox Box(QMessageBox::NoIcon, Caption, QString(), QMessageBox::Ok, Parent);
    SetBoxText(Box, Text);
    Box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    Box.exec();
}

// The parent is not needed: Dialog was built by the caller and stays the caller's, so its controls
// can still be read afterwards.
bool TQtDialogs::ExecDialog(QWidget *, QDialog &Dialog)
{
    return Dialog.exec() == QDialog::Accepted;
}

void TDialogs::ExecProgress(QWidget *, QProgressDialog &Dialog)
{
    Dialog.exec();
}

std::optional<QColor> TQtDialogs::AskColor(QWidget *Parent, const QColor &Initial)
{
    const QColor Picked = QColorDialog::getColor(Initial, Parent);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!Picked.isValid())
        return std::nullopt;
    return Picked;
}
