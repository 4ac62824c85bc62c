/*
 * Holds the default look of the token classes and announces changes: both setters store the new
 * value before emitting changed(), so a slot that reads back gets the new state.
 */
#include "platform/codeedit/TSynSQLSyn.h"

TSynSQLSyn::TSynSQLSyn(QObject* parent) : QObject(parent), tokenizer_(SqlDialect::Oracle) {
    const QColor maroon(128, 0, 0);
    attrs_[int(SqlTokenKind::Comment)].foreground = QColor(0, 128, 0);
    attrs_[int(SqlTokenKind::Keyword)].foreground = maroon;
    attrs_[int(SqlTokenKind::Number)].foreground = maroon;
    attrs_[int(SqlTokenKind::Number)].bold = true;
    attrs_[int(SqlTokenKind::String)].foreground = QColor(255, 0, 0);
}

void TSynSQLSyn::setSQLDialect(SqlDialect dialect) {
    // Emitting here too would make the editors recolour for nothing.
    if (dialect == tokenizer_.dialect())
        return;
    tokenizer_.setDialect(dialect);
    emit changed();
}

void TSynSQLSyn::setAttributes(SqlTokenKind kind, const TSynHighlighterAttributes& attributes) {
    if (attrs_[int(kind)] == attributes)
        return;
    attrs_[int(kind)] = attributes;
    emit changed();
}
