#pragma once

// A glTF import on a thread of its own, while a modal progress dialog on the window shows
// how far it got and offers Cancel. The thread reads the file into a model of its own and
// touches nothing else, no widget and no document; the window takes that model once the
// thread has ended. A dialog closed before the import ended, by Cancel, Escape or the
// window closing, cancels it, and the window waits for the thread to stop.

#include "import/unit_GltfImport.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QThread;
class QWidget;
class TDialogs;
class TMS3D_Model;

class TGltfImportRun
{
public:
    TGltfImportRun(QWidget *AWindow, TDialogs *ADialogs);
    ~TGltfImportRun();
    TGltfImportRun(const TGltfImportRun &) = delete;
    TGltfImportRun &operator=(const TGltfImportRun &) = delete;

    // Imports FileName into Model while the dialog shows; nothing when it was cancelled.
    // An exception inside the thread is raised again here, on the window's thread.
    std::optional<TGltfImportResult> Import(const QString &FileName, TMS3D_Model &Model);

    // Cancels an import under way and waits for its thread to end.
    void Stop();
    bool CancelRequested() const { return Cancel; }

    // For tests: run on the import's thread each time the import asks whether to go on,
    // before it is answered, so that a test can hold the import at a known point.
    std::function<void(int Percent)> WhileImporting;

private:
    struct TWork;
    void MakeThread(const QString &FileName, TMS3D_Model &Model, TWork &Work);
    void Join();

    QWidget *Window;
    TDialogs *Dialogs;
    std::unique_ptr<QThread> Thread;
    QProgressDialog *Shown = nullptr;
    std::atomic<bool> Cancel{false};
    std::atomic<int> Percent{0};
};
