// The boxes as a reader sees them: a filled box shows the start of its text, a text wider
// than its box is the box's tooltip, and a paste into a name box keeps what the field can
// hold and names what it leaves out.

#include "panel_testing.h"

#include "ui/editors/frame_KeyframePos.h"
#include "ui/editors/frame_Material.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolTip>

#include <cfloat>
#include <functional>

namespace {

class EditBoxTest : public TPanelTest
{
};

TEST_F(EditBoxTest, AFilledBoxShowsItsStartAndLongTextAsTooltip)
{
    struct TCase
    {
        const char *Name;
        float Value;
        bool Wider; // than a 121-pixel box
    };
    const TCase Cases[] = {
        {"short", 1.5f, false},
        {"negative, many digits", -1e17f, true},
        {"largest float32", FLT_MAX, true},
    };
    TFrameKeyFramePos Panel;
    Show(Panel);
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TMS3D_KeyFramePos Key{};
        Key.Position[0] = Case.Value;
        // Typed text first: the fill replaces it and still starts at the start.
        TypeInto(Panel.Edit_Position0, "12345");
        EXPECT_EQ(Panel.Edit_Position0->cursorPosition(), 5);
        Panel.ShowEntity(&Key, Notify());
        QLineEdit *Box = Panel.Edit_Position0;
        EXPECT_EQ(Box->cursorPosition(), 0) << Box->text().toStdString();
        EXPECT_EQ(Box->toolTip(), Case.Wider ? Box->text() : QString());
    }

    // Typing keeps the cursor where the typing is, and the tooltip follows the text.
    QLineEdit *Box = Panel.Edit_Position1;
    TypeInto(Box, "1234567890123456789012345");
    EXPECT_EQ(Box->cursorPosition(), 25);
    EXPECT_EQ(Box->toolTip(), Box->text());
    TypeInto(Box, "1");
    EXPECT_EQ(Box->toolTip(), QString());
    // A text that reads as markup is shown as itself in the tooltip.
    TypeInto(Box, "<b>1</b> is not a number at all, whatever it looks like");
    EXPECT_TRUE(Box->toolTip().contains(QStringLiteral("&lt;b&gt;1&lt;/b&gt; is not")));
}

// The ways a text reaches a box other than typing.
using TPasteRoute = std::function<void(QLineEdit *Box, const QString &Text)>;

void PasteByKey(QLineEdit *Box, const QString &Text)
{
    QApplication::clipboard()->setText(Text);
    QTest::keyClick(Box, Qt::Key_V, Qt::ControlModifier);
}

void PasteByShiftInsert(QLineEdit *Box, const QString &Text)
{
    QApplication::clipboard()->setText(Text);
    QTest::keyClick(Box, Qt::Key_Insert, Qt::ShiftModifier);
}

void PasteByMenu(QLineEdit *Box, const QString &Text)
{
    QApplication::clipboard()->setText(Text);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(2, 2), Box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(Box, &Event);
    auto *Menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(Menu, nullptr);
    QAction *Paste = nullptr;
    for (QAction *Action : Menu->actions())
        if (Action->text().contains(QLatin1String("Paste")))
            Paste = Action;
    ASSERT_NE(Paste, nullptr);
    // A chosen item closes the menu before it acts.
    Menu->hide();
    Paste->trigger();
    delete Menu;
}

void PasteByDrop(QLineEdit *Box, const QString &Text)
{
    QMimeData Data;
    Data.setText(Text);
    const QPoint At(Box->width() - 2, 5);
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    // Qt delivers a drop only to a widget that a drag entered.
    QApplication::sendEvent(Box, &Enter);
    QDropEvent Event(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Box, &Event);
}

TEST_F(EditBoxTest, APasteIntoANameBoxTakesWhatTheFieldCanHold)
{
    struct TCase
    {
        const char *Name;
        QString Pasted;
        QString Stored; // after "ab" already in the box, the paste at its end
        QString Hint;   // the characters named, or empty for no hint
    };
    const TCase Cases[] = {
        {"code page characters", QStringLiteral("café€…"), QStringLiteral("abcafé€…"), {}},
        {"tabs and line breaks", QStringLiteral("\tBone\r\n01\x01"), QStringLiteral("abBone01"), {}},
        {"one without a byte", QStringLiteral("Ω-bone"), QStringLiteral("ab-bone"), QStringLiteral("Ω")},
        {"each named once", QStringLiteral("αβα"), QStringLiteral("ab"), QStringLiteral("α β")},
        {"beyond the basic plane", QStringLiteral("x\U0001F600y"), QStringLiteral("abxy"), QStringLiteral("\U0001F600")},
        {"invisible ones by code", QStringLiteral("1\u20282"), QStringLiteral("ab12"), QStringLiteral("U+2028")},
        {"cut at the field's width", QString(40, u'x'), QStringLiteral("ab") + QString(30, u'x'), {}},
    };
    const std::pair<const char *, TPasteRoute> Routes[] = {
        {"Ctrl+V", PasteByKey}, {"Shift+Insert", PasteByShiftInsert}, {"menu", PasteByMenu}, {"drop", PasteByDrop}};

    TFrameMaterial Panel;
    TMS3D_Model Model;
    TMS3D_Material Material{&Model};
    Panel.ShowEntity(&Material, Notify());
    Show(Panel);
    QLineEdit *Box = Panel.Edit_Name;
    for (const auto &[Route, Paste] : Routes) {
        for (const TCase &Case : Cases) {
            SCOPED_TRACE(std::string(Route) + ": " + Case.Name);
            // A tooltip already up, which only a hint replaces.
            QToolTip::showText(Box->mapToGlobal(QPoint(0, 0)), QStringLiteral("-"), Box);
            TypeInto(Box, "ab");
            Paste(Box, Case.Pasted);
            EXPECT_EQ(Box->text(), Case.Stored);
            if (Case.Hint.isEmpty()) {
                EXPECT_TRUE(!QToolTip::isVisible() || QToolTip::text() == QStringLiteral("-")) << QToolTip::text().toStdString();
            } else {
                EXPECT_TRUE(QToolTip::isVisible());
                EXPECT_TRUE(QToolTip::text().endsWith(QStringLiteral(": ") + Case.Hint)) << QToolTip::text().toStdString();
            }
        }
    }

    // What is pasted is stored like typed text.
    TypeInto(Box, "");
    PasteByKey(Box, QStringLiteral("Ω\tLeg\u00A0L"));
    Click(Panel.Button_Update);
    EXPECT_EQ(FieldBytes(Material.Name), QByteArray("Leg\xA0L", 5) + QByteArray(27, '\0'));
}

// A number box takes a paste as Qt does; its parsing decides what is valid.
TEST_F(EditBoxTest, APasteIntoANumberBoxIsTakenAsIs)
{
    TFrameKeyFramePos Panel;
    Show(Panel);
    TypeInto(Panel.Edit_Time, "");
    PasteByKey(Panel.Edit_Time, QStringLiteral("Ω\t1"));
    EXPECT_EQ(Panel.Edit_Time->text(), QStringLiteral("Ω\t1"));
}

} // namespace
