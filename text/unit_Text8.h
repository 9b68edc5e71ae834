#pragma once

// The fixed-width text fields hold bytes; on screen they are characters. Windows-1252,
// with its five undefined bytes mapped to the control characters of the same number,
// so that every byte is exactly one character and back.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

QString Text8ToString(QByteArrayView Bytes);

// Characters without a byte become '?'; the name boxes never let such a character in.
QByteArray StringToText8(const QString &Text);

bool IsText8Char(QChar Char);

// Whether every character of Text has a byte: the check for pasted or typed text.
bool IsText8(QStringView Text);
