/*
 * Appends a line to the memo, or drops it when no memo is set.
 */
#include "exchange/ExchangeWidgets.h"

#include <QPlainTextEdit>

void TExchangeWidgets::addMemoLine(const QString& line) const {
    if (meminfo)
        meminfo->appendPlainText(line);
}
