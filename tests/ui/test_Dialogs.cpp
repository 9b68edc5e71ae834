// The real dialogs behind TDialogs, answered by looking at the modal window they open.

#include "support_Window.h"

#include "ui/form_Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

namespace {

TEST(QtDialogs, OpenDialogTakesAnExistingModelFile)
{
    TQtDialogs Dialogs;
    bool Seen = false;
    WhenModalOpens([&](QWidget *Modal) {
        auto *Dialog = qobject_cast<QFileDialog *>(Modal);
        ASSERT_NE(Dialog, nullptr);
        Seen = true;
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Select Milkshape3d Binary File to view/edit"));
        EXPECT_EQ(Dialog->nameFilters(), QStringList{QStringLiteral("Milkshape3d Binary File (*.ms3d)")});
        EXPECT_EQ(Dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(Dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_TRUE(Dialog->defaultSuffix().isEmpty());
        Dialog->reject();
    });
    EXPECT_EQ(Dialogs.ExecFileDialog(nullptr, TMainForm::OpenDialogRequest()), std::nullopt);
    EXPECT_TRUE(Seen);
}

TEST(QtDialogs, SaveDialogStartsFromTheCurrentNameAndAddsNoExtension)
{
    QTemporaryDir Dir;
    TQtDialogs Dialogs;
    const QString Current = Dir.filePath(QStringLiteral("model.ms3d"));
    const QString Typed = Dir.filePath(QStringLiteral("plain"));
    WhenModalOpens([&](QWidget *Modal) {
        auto *Dialog = qobject_cast<QFileDialog *>(Modal);
        ASSERT_NE(Dialog, nullptr);
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Save Milkshape3d Binary File to disk"));
        EXPECT_EQ(Dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_FALSE(Dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(Dialog->directory().absolutePath(), Dir.path());
        EXPECT_EQ(Dialog->selectedFiles(), QStringList{Current});
        EXPECT_TRUE(Dialog->defaultSuffix().isEmpty());
        Dialog->selectFile(Typed);
        static_cast<QDialog *>(Dialog)->accept(); // QFileDialog checks the name first
    });
    EXPECT_EQ(Dialogs.ExecFileDialog(nullptr, TMainForm::SaveDialogRequest(Current)), Typed);
}

TEST(QtDialogs, ClosePromptAndMessageBoxes)
{
    TQtDialogs Dialogs;
    struct TCase
    {
        const char *Button; // which button to press; nullptr: Escape
        TSaveAnswer Answer;
    };
    for (const TCase &Case : {TCase{"Yes", TSaveAnswer::Yes}, TCase{"No", TSaveAnswer::No},
                              TCase{"Cancel", TSaveAnswer::Cancel}, TCase{nullptr, TSaveAnswer::Cancel}}) {
        WhenModalOpens([&](QWidget *Modal) {
            auto *Box = qobject_cast<QMessageBox *>(Modal);
            ASSERT_NE(Box, nullptr);
            EXPECT_EQ(Box->windowTitle(), QStringLiteral("Tessarin"));
            EXPECT_EQ(Box->text(), QStringLiteral("There are changes, do you wish to save?"));
            EXPECT_EQ(Box->textFormat(), Qt::PlainText);
            EXPECT_EQ(Box->icon(), QMessageBox::NoIcon);
            EXPECT_EQ(Box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(static_cast<QAbstractButton *>(Box->defaultButton()), Box->button(QMessageBox::Yes));
            if (!Case.Button) {
                QTest::keyClick(Box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *Button : Box->buttons())
                if (Button->text().remove(QLatin1Char('&')) == QLatin1String(Case.Button))
                    Button->click();
        });
        EXPECT_EQ(Dialogs.AskSaveChanges(nullptr), Case.Answer) << (Case.Button ? Case.Button : "Escape");
    }

    for (const auto Icon : {QMessageBox::Critical, QMessageBox::Warning}) {
        WhenModalOpens([&](QWidget *Modal) {
            auto *Box = qobject_cast<QMessageBox *>(Modal);
            ASSERT_NE(Box, nullptr);
            EXPECT_EQ(Box->icon(), Icon);
            EXPECT_EQ(Box->windowTitle(), QStringLiteral("Caption"));
            // Shown as given: markup is text, not formatting.
            EXPECT_EQ(Box->textFormat(), Qt::PlainText);
            EXPECT_EQ(Box->text(), QStringLiteral("<b>Text</b><br>."));
            EXPECT_EQ(Box->standardButtons(), QMessageBox::Ok);
            Box->accept();
        });
        if (Icon == QMessageBox::Critical)
            Dialogs.ShowError(nullptr, QStringLiteral("Caption"), QStringLiteral("<b>Text</b><br>."));
        else
            Dialogs.ShowWarning(nullptr, QStringLiteral("Caption"), QStringLiteral("<b>Text</b><br>."));
    }

    // The questions before a save name files, and a name may look like markup.
    WhenModalOpens([&](QWidget *Modal) {
        auto *Box = qobject_cast<QMessageBox *>(Modal);
        ASSERT_NE(Box, nullptr);
        EXPECT_EQ(Box->textFormat(), Qt::PlainText);
        EXPECT_EQ(Box->text(), QStringLiteral("<h1>name</h1> ?"));
        EXPECT_EQ(static_cast<QAbstractButton *>(Box->defaultButton()), Box->button(QMessageBox::No));
        Box->defaultButton()->click();
    });
    EXPECT_FALSE(Dialogs.AskYesNo(nullptr, QStringLiteral("Caption"), QStringLiteral("<h1>name</h1> ?")));
}

// Before typing is left: Apply is the default, Escape cancels.
TEST(QtDialogs, ApplyPromptAnswers)
{
    TQtDialogs Dialogs;
    const struct
    {
        std::optional<QMessageBox::StandardButton> Button; // nothing: Escape
        TApplyAnswer Answer;
    } Cases[] = {{QMessageBox::Apply, TApplyAnswer::Apply},
                 {QMessageBox::Discard, TApplyAnswer::Discard},
                 {QMessageBox::Cancel, TApplyAnswer::Cancel},
                 {std::nullopt, TApplyAnswer::Cancel}};
    for (const auto &Case : Cases) {
        WhenModalOpens([&](QWidget *Modal) {
            auto *Box = qobject_cast<QMessageBox *>(Modal);
            ASSERT_NE(Box, nullptr);
            EXPECT_EQ(Box->text(), QStringLiteral("Apply the changes to <b>Joint# 14</b>?"));
            EXPECT_EQ(Box->textFormat(), Qt::PlainText);
            EXPECT_EQ(static_cast<QAbstractButton *>(Box->defaultButton()), Box->button(QMessageBox::Apply));
            if (Case.Button)
                Box->button(*Case.Button)->click();
            else
                QTest::keyClick(Box, Qt::Key_Escape);
        });
        EXPECT_EQ(Dialogs.AskApplyChanges(nullptr, QStringLiteral("Apply the changes to <b>Joint# 14</b>?")),
                  Case.Answer);
    }
}

// A text of 65,535 lines, as the import's warnings for as many unnamed joints: every box
// that shows a text given to it stays within its screen with its buttons on the screen,
// its details too, and the whole text is there to scroll through.
TEST(QtDialogs, ALongTextKeepsEveryBoxWithinItsScreen)
{
    QStringList Lines;
    for (int J = 0; J < 65535; ++J)
        Lines << QStringLiteral("joint-name-empty: joint %1 has no name; it is named Joint%1").arg(J);
    const QString Text = Lines.join(QLatin1Char('\n'));
    TQtDialogs Dialogs;
    const QString Caption = QStringLiteral("Caption");
    const std::pair<const char *, std::function<void()>> Boxes[] = {
        {"warning", [&] { Dialogs.ShowWarning(nullptr, Caption, Text); }},
        {"error", [&] { Dialogs.ShowError(nullptr, Caption, Text); }},
        {"question", [&] { Dialogs.AskYesNo(nullptr, Caption, Text); }},
        {"apply", [&] { Dialogs.AskApplyChanges(nullptr, Text); }},
        {"about", [&] { Dialogs.ShowAbout(nullptr, Caption, Text); }},
    };
    for (const auto &[Kind, Show] : Boxes) {
        SCOPED_TRACE(Kind);
        bool Seen = false;
        WhenModalOpens([&](QWidget *Modal) {
            auto *Box = qobject_cast<QMessageBox *>(Modal);
            ASSERT_NE(Box, nullptr);
            Seen = true;
            const QRect Screen = Box->screen()->availableGeometry();
            const auto ExpectOnScreen = [&](const char *When) {
                EXPECT_TRUE(Screen.contains(Box->frameGeometry())) << When << ": " << Box->height() << " high";
                for (const QAbstractButton *Button : Box->buttons())
                    EXPECT_TRUE(!Button->isVisible() || Screen.contains(QRect(Button->mapToGlobal(QPoint()), Button->size())))
                        << When << ": " << Button->text().toStdString() << " off the screen";
            };
            ExpectOnScreen("at first");
            EXPECT_TRUE(Box->text().startsWith(Lines[0]));
            EXPECT_EQ(Box->detailedText(), Text);
            for (QAbstractButton *Button : Box->buttons())
                if (Box->buttonRole(Button) == QMessageBox::ActionRole)
                    Button->click();
            QApplication::processEvents();
            const auto *Details = Box->findChild<QTextEdit *>();
            ASSERT_NE(Details, nullptr);
            EXPECT_TRUE(Details->isVisible());
            EXPECT_GT(Details->verticalScrollBar()->maximum(), 0);
            ExpectOnScreen("with the details");
            Box->accept();
        });
        Show();
        EXPECT_TRUE(Seen);
    }
}

} // namespace
