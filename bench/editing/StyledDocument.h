// The large document the editing benchmarks work on: about 1 MiB of text in runs of 50
// distinct text styles, with a word that occurs 10,000 times.
#pragma once

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

namespace bench {

inline constexpr int kStyledDocStyles = 50;
inline constexpr int kStyledDocHits = 10000;

// 50 text styles: sizes and colours differ, every fifth is bold.
TRVStyle FiftyStyles();
// About 1 MiB of text; every paragraph holds eight runs of different styles and "needle"
// once every ~100 characters, 10,000 times in all.
RVDocModel StyledDocument();

}  // namespace bench
