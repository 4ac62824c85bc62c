/*
 * Holds the one settings object, built on first call and shared afterwards.
 */
#include "platform/dataset/FormatSettings.h"

namespace dataset {

TFormatSettings& FormatSettings() {
    static TFormatSettings settings;
    return settings;
}

void ResetFormatSettings() {
    FormatSettings() = TFormatSettings();
}

}  // namespace dataset
