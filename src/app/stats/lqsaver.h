#pragma once

#include "platform/datetime.h"

#include "ui_lqsaver.h"

#include <QDialog>

#include <cstdint>

// The window that offers a reading result for saving: date, time, characters read, reading time
// in minutes and speed, with "Записать" (accepts) and "Закрыть" (cancels).
class TLqSaveR_ : public QDialog, public Ui::LqSaveR_ {
    Q_OBJECT
public:
    // Results shorter than this cannot be saved.
    static constexpr int32_t kMinimumSeconds = 180;

    explicit TLqSaveR_(QWidget* parent = nullptr);

    // Shows the result taken at now. Below kMinimumSeconds "Записать" is disabled, the reading
    // time and its caption turn red and the window's hint tells why. Minutes and speed follow
    // the results file's rule: whole minutes, and 0 per minute for a time of 0 or less.
    void ShowResult(int32_t seconds, int32_t characters, TDateTime now);
};
