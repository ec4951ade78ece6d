// The main window's settings command and opening wizard.
#include "app/tmflintora.h"
#include "ui_tmflintora.h"

#include "app/lqmaster.h"
#include "app/lqtundlg.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/valuespeed.h"
#include "engine/display/videopanel.h"

#include <QAction>

using lintora::app::ReadingController;

void TMFLintora::bindSettingsCommands()
{
    Ui::TMFLintora& ui = *m_ui;
    // Only an accepted dialog goes on. It then pushes the new delay into the speed scale, when one
    // exists, and applies the active profile's hint setting, which is off when there is no
    // profile.
    const auto settingsCommand = [this] {
        Ui::TMFLintora& form = *m_ui;
        if (!ShowSettingsDialog(this, form.Panel6, form.VideoPanel1))
            return;
        const TDisplaySettings& s = form.VideoPanel1->Settings();
        if (TValueSpeed* scale = m_controller->Widgets().ValueSpeed1)
            scale->SetValue(ReadingController::SpeedScaleValue(s.Delay));
        const TWindowProfile* profile = activeProfile(s);
        SetButtonHints(profile && profile->ShowHints != 0);
    };
    // Opens the chosen file without a tag. It then syncs the speed scale with the delay whether or
    // not a file was opened.
    const auto wizardCommand = [this] {
        Ui::TMFLintora& form = *m_ui;
        ShowOpeningWizard(this, &m_controller->ReadTextFile1(), form.VideoPanel1, [this](const QString& FileName) {
            return m_controller->OpenDocumentWithTag(FileName, QString());
        });
        if (TValueSpeed* scale = m_controller->Widgets().ValueSpeed1)
            scale->SetValue(ReadingController::SpeedScaleValue(form.VideoPanel1->Settings().Delay));
    };
    // Each command is bound to a button and to a menu action or tool button. The lambdas are
    // copied in, so they outlive this function.
    ui.LqButton_8->OnClick = [settingsCommand](QObject*) { settingsCommand(); };
    connect(findChild<QAction*>(QStringLiteral("N2")), &QAction::triggered, this, settingsCommand);
    ui.LqButton_4->OnClick = [wizardCommand](QObject*) { wizardCommand(); };
    connect(ui.SpeedButton10, &QToolButton::clicked, this, wizardCommand);
}
