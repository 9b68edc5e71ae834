#pragma once

// Mending what the model check finds, one code at a time. One table here gives each code
// that has a fix its function and the line that says what it does; a fix changes only
// what the problem is about, renumbering references as the structure edits do.

#include "analysis/unit_ModelCheck.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

class TMS3D_Model;

// Whether problems of Code can be mended here.
bool HasFix(TMS3D_ProblemCode Code);

// Whether a problem of Code can be mended in Model as it is now; when not, Why (if given)
// says why: only the mend of a file cut short works on a model read from one.
bool CanFixNow(const TMS3D_Model &Model, TMS3D_ProblemCode Code, QString *Why = nullptr);

// What mending a problem of Code does, one line as the README's table of codes gives it
// (the Problems pane's fix and --fix do exactly this), or empty when it has no fix.
std::string_view ProblemFixText(TMS3D_ProblemCode Code);

// What one fix did, for the problem it mended.
struct TFixDone
{
    TMS3D_Problem Problem;
    QString Action; // one line: "deleted the triangle", "MaterialIndex set to -1"
};

// Mends one problem that the check found in Model as it is now. Returns what was done, or
// nothing when the problem has no fix or the model no longer shows it.
std::optional<TFixDone> FixProblem(TMS3D_Model &Model, const TMS3D_Problem &Problem);

// Mends every problem of Code among Problems (found in Model as it is now) in one go.
std::vector<TFixDone> FixAllOfCode(TMS3D_Model &Model, const std::vector<TMS3D_Problem> &Problems,
                                   TMS3D_ProblemCode Code);

// Checks, mends every problem that has a fix (only those of Codes when it is not empty),
// and checks again, until no such problem is left or a fix no longer helps. Returns every
// fix applied, in order.
std::vector<TFixDone> FixModel(TMS3D_Model &Model, const std::vector<TMS3D_ProblemCode> &Codes = {});

// "vertex 3: vertex-bone-id: BoneId set to -1", as --fix prints it.
QString FixLine(const TFixDone &Done);
