/*
 * Appends a line to the history memo and brings it into view, skipping whichever of the two is not
 * set.
 */
#include "notebook/NotebookWidgets.h"

#include <QPlainTextEdit>

void TNotebookWidgets::addMemoLine(const QString& line) const {
    if (meminfo)
        meminfo->appendPlainText(line);
    if (showHistory)
        showHistory();
}
