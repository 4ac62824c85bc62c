#include "platform/dbtree/ByteLimitValidator.h"

#include <QLineEdit>

#include <algorithm>

#include "platform/ui/Text936.h"

namespace dbview {

TByteLimitValidator::TByteLimitValidator(std::size_t maxBytes, QLineEdit* edit)
    : QValidator(edit), maxBytes_(maxBytes), shown_(edit->text()) {
    // The line edit already holds the new text while it asks; remember the one before.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

void TByteLimitValidator::install(QLineEdit* edit, std::size_t maxBytes) {
    if (maxBytes > 0)
        edit->setValidator(new TByteLimitValidator(maxBytes, edit));
}

QValidator::State TByteLimitValidator::validate(QString& input, int& pos) const {
    if (ui::Text936::byteLength(input) <= maxBytes_)
        return Acceptable;
    // Work out what was just typed or pasted (the text between the parts the old and new
    // text share at both ends) and keep as much of it as fits.
    const QString& old = shown_;
    const qsizetype shorter = std::min(old.size(), input.size());
    qsizetype prefix = 0;
    while (prefix < shorter && old[prefix] == input[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
        ++suffix;
    const QString head = input.left(prefix);
    const QString tail = input.right(suffix);
    const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
    const std::size_t used = ui::Text936::byteLength(head + tail);
    const QString fitted = used < maxBytes_ ? ui::Text936::fit(inserted, maxBytes_ - used) : QString();
    input = head + fitted + tail;
    if (ui::Text936::byteLength(input) > maxBytes_)
        return Invalid;
    pos = static_cast<int>(head.size() + fitted.size());
    return Acceptable;
}

}  // namespace dbview
