#pragma once

// Lets a window take a model file dragged from a file manager. Only a drag of exactly one
// local file whose name ends in ".ms3d" (any case) is accepted; anything else is refused
// while it is still being dragged, so the cursor tells the user before the drop.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

class TFileDrop : public QObject
{
    Q_OBJECT

public:
    // Turns on drops for Target and calls OnDrop with the dropped file's local path.
    TFileDrop(QWidget *Target, std::function<void(const QString &FileName)> OnDrop);

    // The one model file a drag carries, if that is all it carries.
    static std::optional<QString> DroppedModelFile(const QMimeData *Data);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    std::function<void(const QString &)> OnDrop;
};
