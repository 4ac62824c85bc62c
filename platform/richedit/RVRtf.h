// Rich Text Format: writing a whole document, and reading RTF into a document with a
// style sheet of the formatting it meets.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

namespace RVRtf {

QByteArray write(const TRVStyle& sheet, const RVDocModel& doc);

// Reads RTF. sheet receives one text style per distinct character formatting and one
// paragraph style per distinct paragraph formatting; doc refers to them.
bool read(const QByteArray& rtf, TRVStyle& sheet, RVDocModel& doc, QString* error = nullptr);

bool looksLikeRtf(const QByteArray& bytes);

}  // namespace RVRtf
