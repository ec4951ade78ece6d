/*
 * Fills a fixed-size dialog with one reading result. For results under the minimum time it
 * disables saving and marks the time in red; OK accepts and Cancel rejects.
 */
#include "app/stats/lqsaver.h"

#include "engine/history/resultsfile.h"
#include "services/language/lqzml.h"
#include "services/windows/windowutil.h"

#include <QPalette>

namespace {

constexpr TColor kWarningColor = 0x0000FA; // RGB(250, 0, 0)

}

TLqSaveR_::TLqSaveR_(QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Fixing the size after setupUi locks in the size the form's layout produced.
    setFixedSize(size());
    // Making OK the auto-default button means Enter accepts and saves; Cancel must not take that
    // role.
    OKBtn->setAutoDefault(true);
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TLqSaveR_::ShowResult(int32_t seconds, int32_t characters, TDateTime now)
{
    if (seconds < kMinimumSeconds) {
        OKBtn->setEnabled(false);
        dtime_->SetColor(kWarningColor);
        Label4->setAutoFillBackground(true);
        QPalette palette = Label4->palette();
        palette.setColor(QPalette::Window, QColor(250, 0, 0));
        Label4->setPalette(palette);
        // Controls without a hint of their own show the window's.
        setToolTip(T("Для записи результата время непрерывного чтения должно быть >=3 мин."));
    }
    date_->SetCaption(DateToStr(now));
    time_->SetCaption(TimeToStr(now));
    // Integer division drops the leftover seconds: 179 seconds shows as 2 minutes and 180 as 3,
    // while the speed uses the full seconds.
    dtime_->SetCaption(QString::number(seconds / 60));
    simv_->SetCaption(QString::number(characters));
    speed_->SetCaption(QString::number(lintora::engine::ResultSpeed(characters, seconds)));
    lintora::services::centerOnScreen(this);
}
