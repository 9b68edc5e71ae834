#pragma once

// The real model files that other tools wrote, kept beside the project and never copied
// into it. A test loops over them and skips when the folder is absent.

#include <QDir>
#include <QString>
#include <QStringList>

inline QDir FixtureFolder()
{
    return QDir(QStringLiteral(TESSARIN_FIXTURES_DIR));
}

// Their names, in order.
inline QStringList FixtureNames()
{
    return FixtureFolder().entryList({QStringLiteral("*.ms3d")}, QDir::Files, QDir::Name);
}
