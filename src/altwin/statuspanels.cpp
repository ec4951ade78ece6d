/*
 * Builds a status bar's panels from a list of widths and alignments: one fixed-width sunken label
 * per entry, added left to right and answered in the same order.
 */
#include "altwin/statuspanels.h"

#include <QLabel>
#include <QStatusBar>

namespace lintora::altwin {

QList<QLabel*> addStatusPanels(QStatusBar* bar, std::initializer_list<StatusPanel> panels)
{
    QList<QLabel*> labels;
    for (const StatusPanel& p : panels) {
        auto* panel = new QLabel(bar);
        // The index is the count of panels added so far, so the names run from StatusPanel0 in
        // entry order.
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(labels.size()));
        panel->setFixedWidth(p.width);
        // Each panel shows its bounds, empty or not.
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setAlignment((p.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        bar->addWidget(panel);
        labels << panel;
    }
    return labels;
}

}
