#pragma once

// What the command line prints for the model check and the summary, kept here so that
// the texts are tested without a process.

#include "analysis/unit_ModelCheck.h"

#include <QByteArray>
#include <QString>

#include <vector>

class TMS3D_Model;

// One file's outcome: its problems, or why it could not be read.
struct TMS3D_FileReport
{
    QString FileName;                    // as given on the command line
    QString ReadError;                   // non-empty when the file could not be read
    std::vector<TMS3D_Problem> Problems; // empty when ReadError is set
};

// Loads FileName into Model. Returns an empty text on success, else a message that
// names the file and the reason ("FILE: no such file", "FILE: cannot open: reason").
// A refused or cut-short file counts as read: the check reports it.
QString LoadModelForCheck(const QString &FileName, TMS3D_Model &Model);

// Loads, parses the sections and checks one file.
TMS3D_FileReport CheckFile(const QString &FileName);

// "FILE: KIND INDEX: CODE: message"; without an index "FILE: KIND: CODE: message".
QString FormatProblemLine(const QString &FileName, const TMS3D_Problem &Problem);

// Every problem of every report, one line each, each ending in a newline. Reports with
// a ReadError give no line here (the caller prints those on stderr).
QString FormatProblemLines(const std::vector<TMS3D_FileReport> &Reports);

// One JSON array over all reports of objects {"file", "entity", "index", "code",
// "message"}; "index" is null for the file and the model. Compact, ending in a newline.
QByteArray FormatProblemsJson(const std::vector<TMS3D_FileReport> &Reports);

// The exit status of a check: 2 when some file could not be read, else 1 when some
// file has a problem, else 0.
int CheckExitStatus(const std::vector<TMS3D_FileReport> &Reports);

// A short multi-line summary of one loaded file: header, counts, frame rate and total
// frames, the state of each section after the joints and the problem count. Ends in a
// newline.
QString FormatInfo(const QString &FileName, const TMS3D_Model &Model, const TMS3D_Sections &Sections,
                   const std::vector<TMS3D_Problem> &Problems);
