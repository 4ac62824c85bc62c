// Bringing a document with its own style sheet into another sheet: every style it
// uses is found in the target or appended to it.
#pragma once

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

namespace RVStyleMerge {

RVDocModel mergeInto(TRVStyle& target, const TRVStyle& source, const RVDocModel& doc);

}  // namespace RVStyleMerge
