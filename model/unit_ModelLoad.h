#pragma once

// Loading a model file, the one way the window's open and every command line run do it:
// the refusals a name can meet around the model's own reading, each worded here once.

#include "model/unit_MS3D.h"

#include <QString>

#include <functional>

struct TModelLoadOutcome
{
    enum class TRefusal { None, NoFile, Folder, Unreadable };
    TRefusal Refusal = TRefusal::None;
    QString ReaderMessage; // the reader's own message, for Unreadable

    // The file's bytes were read, whether they hold a model, a foreign file or a cut one.
    bool Read() const { return Refusal == TRefusal::None; }
};

// Reads a file into a model; the model's own LoadFromFile unless a test or the import
// stands in for it.
using TModelLoader = std::function<void(TMS3D_Model &Model, const QString &FileName)>;

// Loads FileName into Model with Load (LoadFromFile when empty). A load that read nothing
// leaves the model's record of its last load and its file name as they were. Whatever
// Load raises that is not EMS3D_FileError (memory running out half-way) passes through,
// with part of the file in the model.
TModelLoadOutcome LoadModelFile(TMS3D_Model &Model, const QString &FileName, const TModelLoader &Load = {});

// How the window tells a load that read nothing: "Cannot open file NAME", with the
// reader's reason when it gave one.
QString OpenRefusalText(const TModelLoadOutcome &Outcome, const QString &FileName);
// How the command line tells it: "NAME: no such file", "NAME: cannot be read: …".
QString LoadRefusalLine(const TModelLoadOutcome &Outcome, const QString &FileName);
