#include "ui/unit_FileDrop.h"

#include "formats/unit_FormatRegistry.h"
#include "model/unit_FileName.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TFileDrop::TFileDrop(QWidget *Target, std::function<void(const QString &)> AOnDrop)
    : QObject(Target), OnDrop(std::move(AOnDrop))
{
    Target->setAcceptDrops(true);
    Target->installEventFilter(this);
}

std::optional<QString> TFileDrop::DroppedModelFile(const QMimeData *Data)
{
    if (!Data || !Data->hasUrls())
        return std::nullopt;
    const QList<QUrl> Urls = Data->urls();
    if (Urls.size() != 1 || !Urls.front().isLocalFile())
        return std::nullopt;
    // The path's own bytes, percent-decoded, so a name that is not text keeps them.
    const QUrl &Url = Urls.front();
    const QString Path = Url.host().isEmpty()
        ? FileName8::FromBytes(QByteArray::fromPercentEncoding(Url.path(QUrl::FullyEncoded).toLatin1()))
        : Url.toLocalFile();
    if (!Path.endsWith(QLatin1Char('.') + NativeFormat().Suffixes.front(), Qt::CaseInsensitive))
        return std::nullopt;
    return Path;
}

bool TFileDrop::eventFilter(QObject *Watched, QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *Drag = static_cast<QDragMoveEvent *>(Event);
        if (DroppedModelFile(Drag->mimeData()))
            Drag->acceptProposedAction();
        else
            Drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *Drop = static_cast<QDropEvent *>(Event);
        const std::optional<QString> Name = DroppedModelFile(Drop->mimeData());
        if (!Name) {
            Drop->ignore();
            return true;
        }
        Drop->acceptProposedAction();
        // Opening may ask questions in modal dialogs, so it waits until the drag is over:
        // the file manager would otherwise hang until they were answered.
        QMetaObject::invokeMethod(this, [this, Name = *Name] { OnDrop(Name); }, Qt::QueuedConnection);
        return true;
    }
    default: return QObject::eventFilter(Watched, Event);
    }
}
