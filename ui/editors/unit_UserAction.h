#pragma once

// An error raised while handling a user action ends that action and is shown by the
// application's error display; the program carries on. Exceptions must not cross Qt's
// event loop, so every handler that can raise runs through RunUserAction.

#include <QString>

#include <exception>
#include <functional>

using TErrorDisplay = std::function<void(const QString &Message)>;

// The main window installs its display; until then errors go to a critical message box.
void SetErrorDisplay(TErrorDisplay Display);

// Runs Action; an exception it raises is caught and shown. Returns false if it raised.
bool RunUserAction(const std::function<void()> &Action);

// The message with a full stop appended when its last character sorts after ".".
QString ErrorDisplayText(const QString &Message);

// The caption of the error box: the program file's name without folder and extension,
// every character after the first in lower case.
QString ApplicationTitle();
