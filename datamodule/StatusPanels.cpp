/*
 * Lays out four framed labels in a row and gives access to their text by index.
 */
#include "datamodule/StatusPanels.h"

#include <QLabel>

TStatusPanels::TStatusPanels(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    const int widths[] = {150, 300, 300, 50};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        if (i < 3)
            panels_[i]->setFixedWidth(widths[i]);
        else
            panels_[i]->setMinimumWidth(widths[i]);
        // Only the last panel has a stretch factor, so it takes up the spare width.
        addWidget(panels_[i], i == 3 ? 1 : 0);
    }
}

void TStatusPanels::setPanelText(int panel, const QString& text) {
    // at() throws std::out_of_range for an index outside 0 to 3.
    panels_.at(panel)->setText(text);
}

QString TStatusPanels::panelText(int panel) const {
    return panels_.at(panel)->text();
}
