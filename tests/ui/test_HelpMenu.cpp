// The Help menu: About names the version, the licence and Qt's version; each README item
// opens the README at its section.

#include "support_Window.h"

#include "ui/form_Main.h"
#include "ui/unit_HelpMenu.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QStringList>

#include <gtest/gtest.h>

TEST(HelpMenu, AboutAndTheReadmeSections)
{
    TScriptedDialogs Dialogs;
    TMainForm Form(&Dialogs);
    Form.Help->MenuItem_About->trigger();
    ASSERT_EQ(Dialogs.Abouts.size(), 1u);
    const QString About = Dialogs.Abouts.front().Text;
    for (const QString &Part : {QStringLiteral("Tessarin " TESSARIN_VERSION), QStringLiteral("Licence: "),
                                QStringLiteral("Qt ") + QString::fromLatin1(qVersion())})
        EXPECT_TRUE(About.contains(Part)) << About.toStdString();

    std::vector<QUrl> Opened;
    Form.Help->OpenUrl = [&](const QUrl &Url) {
        Opened.push_back(Url);
        return true;
    };
    for (QAction *Item : Form.Help->Menu->actions())
        if (Item->text().startsWith(QStringLiteral("Read Me")))
            Item->trigger();
    ASSERT_EQ(Opened.size(), 5u);
    QFile Readme(Opened.front().toLocalFile());
    ASSERT_TRUE(Readme.open(QIODevice::ReadOnly)) << Opened.front().toString().toStdString();
    // The anchors a Markdown viewer makes of the headings: lower case, punctuation
    // dropped, spaces as dashes.
    QStringList Anchors;
    for (const QString &Line : QString::fromUtf8(Readme.readAll()).split(QLatin1Char('\n')))
        if (Line.startsWith(QStringLiteral("## "))) {
            QString Anchor;
            for (const QChar C : Line.mid(3).toLower())
                if (C.isLetterOrNumber() || C == QLatin1Char('-'))
                    Anchor += C;
                else if (C == QLatin1Char(' '))
                    Anchor += QLatin1Char('-');
            Anchors << Anchor;
        }
    for (const QUrl &Url : Opened)
        EXPECT_TRUE(Anchors.contains(Url.fragment())) << Url.toString().toStdString();
}
