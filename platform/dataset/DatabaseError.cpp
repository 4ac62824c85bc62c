#include "platform/dataset/DatabaseError.h"

namespace dataset {

void DatabaseError(const std::string& message) {
    throw EDatabaseError(message);
}

void DatabaseErrorFmt(const std::string& format, const std::string& arg) {
    std::string text = format;
    auto pos = text.find("%s");
    if (pos != std::string::npos)
        text.replace(pos, 2, arg);
    throw EDatabaseError(text);
}

}  // namespace dataset
