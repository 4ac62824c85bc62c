/*
 * Turns exceptions into readable text and routes them. RunGuarded catches what an action throws
 * and passes it to ReportError, which calls ErrorMessage only when no handler is set.
 */
#include "platform/dbtree/ViewErrors.h"

#include <QStringDecoder>

#include <string_view>

#include "platform/dataset/DatabaseError.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"

namespace dbview {
namespace {

// Program texts arrive as UTF-8, field contents in messages as code page 936.
QString decodeMessage(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // UTF-8 goes first because it is strict: Chinese text in code page 936 rarely forms valid
    // UTF-8, so a decoding error tells the two apart.
    if (!utf8.hasError())
        return text;
    return ui::Text936::decode(bytes);
}

}  // namespace

QString ErrorMessage(std::exception_ptr error) {
    try {
        // An exception_ptr can be inspected only by rethrowing it; it must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return decodeMessage(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void ReportError(const TViewErrorHandler& handler, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const dataset::EAbort&) {
        return;
    } catch (...) {
    }
    if (handler)
        handler(error);
    else
        ui::Prompts::instance().showError(ErrorMessage(error));
}

bool RunGuarded(const TViewErrorHandler& handler, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (...) {
        ReportError(handler, std::current_exception());
        return false;
    }
}

}  // namespace dbview
