/*
 * Shows the file engine's questions, error messages and progress as Qt dialogs over an owner
 * window. Each question is a blocking message box whose buttons are mapped back to the engine's
 * answers, and Escape picks the choice that changes nothing: Cancel for replacing, No for
 * deleting. The progress window is built on the first progress call and kept until the prompter is
 * destroyed. It is updated at most every 50 ms, except for the final step, and each call returns
 * whether its cancel button was pressed.
 */
#include "services/fileops/fileopdialogs.h"

#include "services/language/lqzml.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <algorithm>

namespace lintora::services {

namespace {
// Name shown to the user: the last path component, or the whole path when there is none. For
// example, "/tmp/" has an empty file name and so shows as "/tmp/".
QString shownName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// The replace or merge question: two lines, whose translation keeps its line break.
QString question(bool folder)
{
    // %1 is the target's name, %2 the folder it is in and %3 the full source path, filled in that
    // order by askReplace.
    return folder ? translateLines("Папка «%1» уже есть в «%2».\nОбъединить её содержимое с содержимым папки «%3»?")
                  : translateLines("Файл «%1» уже есть в «%2».\nЗаменить его файлом «%3»?");
}
}

DialogFilePrompter::DialogFilePrompter(QWidget* owner, Kind kind) : m_owner(owner), m_kind(kind) {}

// The progress window lives from the first progress call until the prompter is destroyed; when
// none was made, deleting the null pointer does nothing.
DialogFilePrompter::~DialogFilePrompter() { delete m_progress; }

ReplaceAnswer DialogFilePrompter::askReplace(const QString& source, const QString& target)
{
    // The target alone decides between the merge wording for a folder and the replace wording for
    // a file.
    const bool folder = QFileInfo(target).isDir();
    QMessageBox box(QMessageBox::Question, folder ? T("Подтверждение замены папки") : T("Подтверждение замены файла"),
                    question(folder).arg(shownName(target), QFileInfo(target).absolutePath(), source),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, m_owner);
    box.button(QMessageBox::Yes)->setText(T("Да"));
    box.button(QMessageBox::YesToAll)->setText(T("Да для всех"));
    box.button(QMessageBox::No)->setText(T("Нет"));
    box.button(QMessageBox::Cancel)->setText(T("Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape gives Cancel, and the default branch turns any other result into Cancel as well.
    switch (box.exec()) {
    case QMessageBox::Yes: return ReplaceAnswer::Yes;
    case QMessageBox::YesToAll: return ReplaceAnswer::YesToAll;
    case QMessageBox::No: return ReplaceAnswer::No;
    default: return ReplaceAnswer::Cancel;
    }
}

bool DialogFilePrompter::askDeleteForGood(const QStringList& paths)
{
    // A single path is named; several are given only as a count, e.g. three paths show 3.
    const QString what
        = paths.size() == 1 ? T("«%1»").arg(shownName(paths.first())) : T("эти объекты (%1)").arg(paths.size());
    QMessageBox box(QMessageBox::Warning, T("Подтверждение удаления"),
                    T("Удалить %1 без возможности восстановления?").arg(what), QMessageBox::Yes | QMessageBox::No,
                    m_owner);
    box.button(QMessageBox::Yes)->setText(T("Да"));
    box.button(QMessageBox::No)->setText(T("Нет"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape answers No, so nothing is deleted for good without a press of Yes.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DialogFilePrompter::reportError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, T("Ошибка"), message, QMessageBox::Ok, m_owner);
    box.exec();
}

bool DialogFilePrompter::progress(qint64 done, qint64 total, const QString& current)
{
    if (!m_progress) {
        const QString title = m_kind == Kind::Copy ? T("Копирование")
            : m_kind == Kind::Move                 ? T("Перемещение")
                                                   : T("Удаление");
        // Built on the first call only; it blocks just the owner window when there is one,
        // otherwise the whole application.
        m_progress = new QProgressDialog(m_owner);
        m_progress->setWindowTitle(title);
        m_progress->setCancelButtonText(T("Отмена"));
        m_progress->setWindowModality(m_owner ? Qt::WindowModal : Qt::ApplicationModal);
        // With auto close and auto reset off, reaching 1000 neither hides nor resets the window.
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(500);
        // A per-mille range keeps qint64 unit totals within the dialog's int values.
        m_progress->setRange(0, 1000);
    }
    // Calls within 50 ms of the last update only report the cancel state; a call with done
    // reaching total always updates.
    if (m_sinceShown.isValid() && !m_sinceShown.hasExpired(50) && done < total)
        return !m_progress->wasCanceled();
    m_sinceShown.start();
    m_progress->setLabelText(shownName(current));
    // For example, 3 of 8 units gives 375; done above total is capped at 1000, and a zero total
    // shows 0.
    const qint64 perMille = total > 0 ? std::clamp<qint64>(done * 1000 / total, 0, 1000) : 0;
    // setValue lets the window's events run, "Отмена" included.
    m_progress->setValue(static_cast<int>(perMille));
    return !m_progress->wasCanceled();
}

}
