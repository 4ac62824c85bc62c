/*
 * Prints every message as a prefixed line and answers every question at once, so a command never
 * waits for input. The four message methods share one helper; the methods that ask for a value
 * print nothing and return an empty optional.
 */
#include "tools/scrivora-notebook/StderrPrompts.h"

#include <cstdio>

namespace notebook_maker {
namespace {

void say(const QString& text) {
    std::fprintf(stderr, "scrivora-notebook: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

void StderrPrompts::showWarning(const QString& text) {
    say(text);
}

// A yes-or-no question is still printed, so the user can see what was declined; the default button
// has no influence on the answer.
bool StderrPrompts::confirm(const QString& text, ui::DefaultButton) {
    say(text);
    return false;
}

void StderrPrompts::showMessage(const QString& text) {
    say(text);
}

void StderrPrompts::showError(const QString& text, const QString&) {
    say(text);
}

std::optional<QString> StderrPrompts::inputText(const QString&, const QString&, const QString&) {
    return std::nullopt;
}

std::optional<QString> StderrPrompts::askPassword(const QString&) {
    return std::nullopt;
}

std::optional<ui::FileChoice> StderrPrompts::openFiles(const ui::FileDialogSpec&) {
    return std::nullopt;
}

std::optional<ui::FileChoice> StderrPrompts::saveFile(const ui::FileDialogSpec&) {
    return std::nullopt;
}

std::optional<ui::FontChoice> StderrPrompts::chooseFont(const ui::FontChoice&) {
    return std::nullopt;
}

std::optional<QColor> StderrPrompts::chooseColor(const QColor&) {
    return std::nullopt;
}

}  // namespace notebook_maker
