// What `scrivora-doc info` tells about a document.
#pragma once

#include <QString>

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

QString describeDocument(const TRVStyle& sheet, const RVDocModel& doc);
