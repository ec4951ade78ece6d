/*
 * Ties the trainer to the window: hands it the controller and its panels, routes the controller's
 * trainer launcher to LqButton_9Click, which runs the trainer under the program's title in cp1251
 * and "RUS", and keeps the trainer panel at the bottom left on Panel12's resize.
 */
#include "app/mainwindow/tmflintora.h"
#include "ui_tmflintora.h"

#include "app/start/readingprogram.h"
#include "app/trainer/trainerpanelmover.h"
#include "app/trainer/utrener.h"
#include "engine/controls/lqbutton.h"
#include "engine/controls/mystatictext.h"
#include "platform/codepage.h"

using namespace lintora::app;

void TMFLintora::bindTrainer()
{
    Ui::TMFLintora& ui = *m_ui;
    setTrainerTarget({m_controller.get(), ui.Panel6, ui.MyTrener, m_myStaticText1});
    // The button reaches the trainer through the controller's launcher, which tests replace.
    m_controller->Launchers().trainer = [this] { LqButton_9Click(); };
    m_trainerMover = new TrainerPanelMover(ui.MyTrener);
}

void TMFLintora::LqButton_9Click()
{
    const TTrainerCallbacks callbacks = trainerCallbacks();
    RunTrainer(this, &callbacks, lintora::platform::toCp1251(programTitle()), QByteArrayLiteral("RUS"));
}

void TMFLintora::Panel12Resize()
{
    m_trainerMover->placeAtBottomLeft();
}
