#pragma once

// Making a model read from a cut-short file whole: each list keeps the entities whose
// bytes began before the end, the one the data ends inside with its defaults for the rest
// (a group keeps the triangle indices read whole, a joint the keyframes read whole), and
// the counts follow the lists. Nothing past the end is made up.

#include <QString>

class TMS3D_Model;

// Returns what was done, or empty when the model was not read from a cut-short file, or
// the file was cut inside a header that is not the model's.
QString KeepWhatWasRead(TMS3D_Model &Model);
