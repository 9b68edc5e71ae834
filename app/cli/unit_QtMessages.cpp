#include "app/cli/unit_QtMessages.h"

#include <QtGlobal>

namespace {

QtMessageHandler Previous = nullptr;

void Quiet(QtMsgType Type, const QMessageLogContext &Context, const QString &Message)
{
    // A fatal message ends the process, so what it says is still worth a line.
    if (Type == QtFatalMsg && Previous)
        Previous(Type, Context, Message);
}

} // namespace

TQuietQtMessages::TQuietQtMessages()
{
    Previous = qInstallMessageHandler(Quiet);
}

TQuietQtMessages::~TQuietQtMessages()
{
    qInstallMessageHandler(Previous);
}
