#include "ui/editors/unit_EditBox.h"

#include "text/unit_Text8.h"
#include "text/unit_PlainText.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace {

// Beyond this many characters a text is wider than any box; measuring it would only
// cost time on a huge paste.
constexpr qsizetype LongestMeasured = 4096;
// Qt's line edit keeps two pixels between its frame and the text on either side.
constexpr int TextSideMargins = 4;

int TextRoom(const QLineEdit *Box)
{
    QStyleOptionFrame Option;
    Option.initFrom(Box);
    Option.rect = Box->rect();
    Option.lineWidth = Box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, Box);
    const QRect Contents = Box->style()->subElementRect(QStyle::SE_LineEditContents, &Option, Box);
    const QMargins Margins = Box->textMargins();
    return Contents.width() - Margins.left() - Margins.right() - TextSideMargins;
}

// A character as the hint names it: itself when it can be seen, else its code.
QString Named(QStringView Char)
{
    const char32_t Code = Char.size() == 2 ? QChar::surrogateToUcs4(Char[0], Char[1]) : Char[0].unicode();
    if (QChar::isPrint(Code) && !QChar::isSpace(Code))
        return Char.toString();
    return QStringLiteral("U+%1").arg(uint(Code), 4, 16, QLatin1Char('0')).toUpper();
}

// One character: a surrogate pair counts as one.
qsizetype CharLength(const QString &Text, qsizetype At)
{
    return Text[At].isHighSurrogate() && At + 1 < Text.size() && Text[At + 1].isLowSurrogate() ? 2 : 1;
}

} // namespace

TEditBox::TEditBox(QLineEdit *ABox) : QObject(ABox), Box(ABox)
{
    Box->installEventFilter(this);
    connect(Box, &QLineEdit::textChanged, this, &TEditBox::TextChanged);
}

TEditBox *TEditBox::Attach(QLineEdit *Box)
{
    if (auto *Existing = Box->findChild<TEditBox *>(QString(), Qt::FindDirectChildrenOnly))
        return Existing;
    return new TEditBox(Box);
}

void TEditBox::TextChanged()
{
    // A text the program put there (not one being typed) is shown from its start, where
    // a number's sign and leading digits are.
    if (!Box->isModified())
        Box->setCursorPosition(0);
    UpdateToolTip();
}

void TEditBox::UpdateToolTip()
{
    const QString Text = Box->text();
    const bool Wider = Text.size() > LongestMeasured ||
                       QFontMetrics(Box->font()).horizontalAdvance(Text) > TextRoom(Box);
    if (!Wider) {
        Box->setToolTip(QString());
        return;
    }
    Box->setToolTip(PlainToolTip(Text));
}

QString TEditBox::CharactersWithoutByte(const QString &Text)
{
    QStringList Names;
    for (qsizetype At = 0; At < Text.size();) {
        const qsizetype Length = CharLength(Text, At);
        const QStringView Char = QStringView(Text).mid(At, Length);
        if ((Length == 2 || !IsText8Char(Char[0])) && !Names.contains(Named(Char)))
            Names << Named(Char);
        At += Length;
    }
    return Names.join(QLatin1Char(' '));
}

QString TEditBox::PastableText8(const QString &Text)
{
    QString Kept;
    Kept.reserve(Text.size());
    for (const QChar Char : Text)
        if (IsText8Char(Char) && Char.category() != QChar::Other_Control)
            Kept += Char;
    return Kept;
}

QString TEditBox::LeftOutHint(const QString &LeftOut)
{
    return QStringLiteral("Left out, not in the 8-bit character set: %1").arg(LeftOut);
}

void TEditBox::Paste(const QString &Text)
{
    if (Box->isReadOnly())
        return;
    const QString Kept = PastableText8(Text);
    // Like a typed key that is refused, a paste that keeps nothing leaves the box alone.
    if (!Kept.isEmpty())
        Box->insert(Kept);
    const QString LeftOut = CharactersWithoutByte(Text);
    if (!LeftOut.isEmpty())
        QToolTip::showText(Box->mapToGlobal(QPoint(0, Box->height())), LeftOutHint(LeftOut), Box);
}

bool TEditBox::PasteEvent(QEvent *Event)
{
    QClipboard *Clipboard = QGuiApplication::clipboard();
    switch (Event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent *>(Event)->matches(QKeySequence::Paste))
            return false;
        Paste(Clipboard->text());
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(Event)->button() != Qt::MiddleButton || !Clipboard->supportsSelection())
            return false;
        Box->deselect();
        Paste(Clipboard->text(QClipboard::Selection));
        return true;
    case QEvent::Drop: {
        auto *Drop = static_cast<QDropEvent *>(Event);
        // A move within the box carries text the box already took.
        if (Drop->source() == Box || !Drop->mimeData()->hasText())
            return false;
        Box->setCursorPosition(Box->cursorPositionAt(Drop->position().toPoint()));
        Paste(Drop->mimeData()->text());
        Drop->acceptProposedAction();
        return true;
    }
    case QEvent::ContextMenu: {
        QMenu *Menu = Box->createStandardContextMenu();
        // Qt's own menu, with its Paste item led through the same filter.
        for (QAction *Action : Menu->actions())
            if (disconnect(Action, SIGNAL(triggered()), Box, SLOT(paste())))
                connect(Action, &QAction::triggered, this, [this] { Paste(QGuiApplication::clipboard()->text()); });
        Menu->setAttribute(Qt::WA_DeleteOnClose);
        Menu->popup(static_cast<QContextMenuEvent *>(Event)->globalPos());
        return true;
    }
    default: return false;
    }
}

bool TEditBox::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != Box)
        return false;
    if (Event->type() == QEvent::Resize || Event->type() == QEvent::FontChange)
        UpdateToolTip();
    return Text8Only && PasteEvent(Event);
}
