/*
 * Turns an exception from a user action into a message. RunUserAction catches it and passes the
 * raw text to the display that SetErrorDisplay stored or, while that is empty, to a message box
 * that adds the title and full stop.
 */
#include "ui/editors/unit_UserAction.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

TErrorDisplay &CurrentDisplay()
{
    static TErrorDisplay Display;
    return Display;
}

void ShowInMessageBox(const QString &Message)
{
    QMessageBox Box(QMessageBox::Critical, ApplicationTitle(), ErrorDisplayText(Message),
                    QMessageBox::Ok, QApplication::activeWindow());
    // Never rich text: a message may quote whatever the user typed.
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

} // namespace

void SetErrorDisplay(TErrorDisplay Display)
{
    // An empty function brings the message box back.
    CurrentDisplay() = std::move(Display);
}

bool RunUserAction(const std::function<void()> &Action)
{
    QString Message;
    try {
        Action();
        return true;
    } catch (const std::exception &Error) {
        Message = QString::fromUtf8(Error.what());
    } catch (...) {
        Message = QStringLiteral("Unknown error");
    }
    if (CurrentDisplay())
        CurrentDisplay()(Message);
    else
        ShowInMessageBox(Message);
    return false;
}

QString ErrorDisplayText(const QString &Message)
{
    // Text ending in "7" gains a stop; text ending in "." or ")" stays, since neither sorts after
    // ".".
    if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
        return Message + QLatin1Char('.');
    return Message;
}

QString ApplicationTitle()
{
    // Only the last extension goes: "My.App.exe" gives "My.App", returned as "My.app".
    const QString Name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (Name.isEmpty())
        return Name;
    return Name.left(1) + Name.mid(1).toLower();
}
