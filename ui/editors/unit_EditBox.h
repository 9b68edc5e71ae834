#pragma once

// What every edit box of a panel does beyond Qt's line edit: after the panel fills it,
// it shows the start of its text (the sign and leading digits of a number); when the
// text is wider than the box, the whole text is the box's tooltip. A box for an 8-bit
// text field also takes a paste the way it takes typing: characters that have a byte
// go in, the others are left out with a brief hint naming them, control characters
// such as tabs and line breaks are dropped.

#include <QObject>
#include <QString>

class QLineEdit;

class TEditBox : public QObject
{
    Q_OBJECT

public:
    // Attaches to Box and lives as long as it does.
    static TEditBox *Attach(QLineEdit *Box);

    void SetText8Only(bool AText8Only) { Text8Only = AText8Only; }

    // Inserts Text at the cursor as a paste does, with the filtering above.
    void Paste(const QString &Text);

    // The characters of Text that a paste leaves out and names: those without a byte.
    static QString CharactersWithoutByte(const QString &Text);
    // What a paste keeps of Text: characters that have a byte and are not control characters.
    static QString PastableText8(const QString &Text);
    static QString LeftOutHint(const QString &LeftOut);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    explicit TEditBox(QLineEdit *ABox);

    void TextChanged();
    void UpdateToolTip();
    bool PasteEvent(QEvent *Event);

    QLineEdit *Box;
    bool Text8Only = false;
};
