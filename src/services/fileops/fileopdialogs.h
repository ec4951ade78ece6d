#pragma once

#include "services/fileops/fileengine.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace lintora::services {

// The file engine's questions, error messages and progress as dialogs over the owner window
// (none: application-modal). The progress window appears only when an operation runs longer than
// half a second; its "Отмена" cancels the operation.
class DialogFilePrompter : public FilePrompter {
public:
    enum class Kind { Copy, Move, Delete };
    DialogFilePrompter(QWidget* owner, Kind kind);
    ~DialogFilePrompter() override;
    DialogFilePrompter(const DialogFilePrompter&) = delete;
    DialogFilePrompter& operator=(const DialogFilePrompter&) = delete;

    ReplaceAnswer askReplace(const QString& source, const QString& target) override;
    bool askDeleteForGood(const QStringList& paths) override;
    void reportError(const QString& message) override;
    bool progress(qint64 done, qint64 total, const QString& current) override;

private:
    QPointer<QWidget> m_owner;
    Kind m_kind;
    QProgressDialog* m_progress = nullptr;
    QElapsedTimer m_sinceShown; // the window is brought up to date a few times a second, not per file
};

}
