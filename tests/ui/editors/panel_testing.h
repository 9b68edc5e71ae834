#pragma once

// Driving the panels the way a user does: keys into the real boxes, mouse clicks on the
// real button and check box, errors caught by a recording error display.

#include "ui/editors/unit_EditorFrame.h"
#include "ui/editors/unit_UserAction.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QLocale>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

class TPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetErrorDisplay([this](const QString &Message) { Errors << Message; });
    }

    void TearDown() override
    {
        // Never fall back to the modal message box: it would hang the run.
        SetErrorDisplay([](const QString &Message) {
            ADD_FAILURE() << "error shown outside a test: " << Message.toStdString();
        });
    }

    // The notification handed to ShowEntity; each call records its sender.
    TNotifyEvent Notify()
    {
        return [this](QObject *Sender) { Notified.push_back(Sender); };
    }

    // After an update: exactly the expected error (an empty Error means none), and one
    // notification from the panel when the entity changed, none when it did not, whether
    // or not a box failed.
    void ExpectOutcome(const char *Error, bool Changed, QObject *Panel) const
    {
        if (*Error)
            EXPECT_EQ(Errors, QStringList{Error});
        else
            EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'|').toStdString();
        EXPECT_EQ(Notified, Changed ? std::vector<QObject *>{Panel} : std::vector<QObject *>{});
    }

    static void Show(QWidget &Panel)
    {
        Panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Panel));
    }

    // Replaces the box's text by typing, one key per character.
    static void TypeInto(QLineEdit *Box, const QString &Text)
    {
        QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Box, Qt::Key_Delete);
        ASSERT_TRUE(Box->text().isEmpty());
        for (const QChar Char : Text) {
            const auto Key = Char.unicode() < 0x80 ? Qt::Key(Char.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, Box, Key, QString(Char), Qt::NoModifier);
        }
    }

    static void Click(QAbstractButton *Button)
    {
        QTest::mouseClick(Button, Qt::LeftButton);
    }

    QStringList Errors;
    std::vector<QObject *> Notified;
};

// Shows numbers and parses them with a comma for the test's duration.
class TCommaSeparator
{
public:
    TCommaSeparator()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        RefreshDecimalSeparator();
    }
    ~TCommaSeparator()
    {
        QLocale::setDefault(Saved);
        RefreshDecimalSeparator();
    }
    TCommaSeparator(const TCommaSeparator &) = delete;
    TCommaSeparator &operator=(const TCommaSeparator &) = delete;

private:
    QLocale Saved;
};

inline std::uint32_t BitsOf(float Value)
{
    return std::bit_cast<std::uint32_t>(Value);
}

inline float SignallingNaN()
{
    return std::bit_cast<float>(std::uint32_t(0x7FA00000u));
}

// A fixed-width field's raw bytes, NULs and all.
template <std::size_t N>
QByteArray FieldBytes(const char (&Field)[N])
{
    return QByteArray(Field, qsizetype(N));
}

template <std::size_t N>
void FillField(char (&Field)[N], QByteArrayView Bytes)
{
    std::memset(Field, 0, N);
    std::memcpy(Field, Bytes.data(), std::min<std::size_t>(N, std::size_t(Bytes.size())));
}
