#pragma once

// The import direction of the conversion on the command line:
//   tessarin --convert IN.glb|IN.gltf OUT.ms3d [--animation NAME|INDEX|all]
// Each loss or substitution is a line "IN: warning: CODE: message" on stderr; images the
// glTF file holds inside itself are written as PNG files beside OUT. The exit status is 0
// when the model was written, 2 when IN cannot be brought in or OUT cannot be written.

#include <QString>
#include <QStringList>

#include <cstdio>

class QCommandLineParser;
struct TModelFormat;

struct TImportLine
{
    const TModelFormat *Format = nullptr; // the one that reads Input
    QString Input;
    QString Output;
    QString Animation = QStringLiteral("all");
};

// --animation, for the program's one parser.
void AddImportOptions(QCommandLineParser &Parser);
// Whether a conversion reads another format than the program's own: its first file
// ends in one of that format's suffixes.
bool ImportRequested(const QCommandLineParser &Parser);
// The import the parsed line asks for; Error says what is wrong with it, else stays empty.
TImportLine ParseImportLine(const QCommandLineParser &Parser, QString &Error);

int RunImport(const TImportLine &Line, std::FILE *Err);
