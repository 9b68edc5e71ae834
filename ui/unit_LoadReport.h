#pragma once

// What the window tells the user about the file last loaded: the warning after a load
// that did not read a whole model, and the question before a save over a file that
// holds more than the model does.

#include "model/unit_MS3D.h"

#include <QString>

// The warning after loading FileName, or empty when the file was read whole.
QString LoadWarningText(const TMS3D_Model &Model, const QString &FileName);

// The question to ask before Model is saved as Target when that save drops what the
// model never held: only a save over the file that was loaded with its tail cut at the
// limit does (the document knows when).
QString SaveLossQuestion(const TMS3D_Model &Model, const QString &Target);

// The question to ask before a save replaces Target when Target holds something that is
// no model (an open that found a foreign file leaves its name in the save dialog), or
// empty when it holds a model or nothing.
QString ForeignFileQuestion(const QString &Target);
