/*
 * Fills message templates and raises the framework's two exceptions; both DatabaseErrorFmt forms
 * build their text in FormatMessage before throwing.
 */
#include "platform/dataset/DatabaseError.h"

namespace dataset {

std::string FormatMessage(const std::string& format, std::initializer_list<std::string> args) {
    std::string text;
    text.reserve(format.size() + 32);
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // Without an argument left, "%s" is copied as it stands, and surplus arguments are
        // dropped: "%s of %s" with {"3"} gives "3 of %s".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next != args.end()) {
            text += *next++;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

void DatabaseError(const std::string& message) {
    throw EDatabaseError(message);
}

void DatabaseErrorFmt(const std::string& format, const std::string& arg) {
    throw EDatabaseError(FormatMessage(format, {arg}));
}

void DatabaseErrorFmt(const std::string& format, std::initializer_list<std::string> args) {
    throw EDatabaseError(FormatMessage(format, args));
}

void Abort() {
    throw EAbort();
}

}  // namespace dataset
