/*
 * Answers prompts from a queue filled beforehand, so that code which asks the user can run without
 * a screen. The script methods append answers; each prompt records its question and takes the
 * front answer through take(), which checks that the answer suits the kind of question. A question
 * without a fitting answer goes to the failure handler and then throws. Answers left over at
 * destruction are reported as well, so a script has to match the questions exactly, in number and
 * order.
 */
#include "platform/ui/ScriptedPrompts.h"

#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

// The names stand in the order of AnswerKind's values, which index this table. A change to that
// enum needs the same change here.
QString answerName(int kind) {
    static const char* const names[] = {"acknowledge", "yes",  "no",     "text",
                                        "file",        "font", "colour", "cancel"};
    return QString::fromLatin1(names[kind]);
}

// Kinds of prompt that can report a cancel to their caller. Confirm is left out because it returns
// a bool, and the acknowledge boxes return nothing.
bool cancellable(PromptKind k) {
    return k == PromptKind::Input || k == PromptKind::Password || k == PromptKind::OpenFile ||
           k == PromptKind::SaveFile || k == PromptKind::Font || k == PromptKind::Color ||
           k == PromptKind::ConfirmOrCancel;
}

QString defaultName(DefaultButton button) {
    return button == DefaultButton::Yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace

// Indexed by the value of PromptKind, so the names must follow the order of that enum. They appear
// in failure messages.
QString promptKindName(PromptKind kind) {
    static const char* const names[] = {"warning box", "confirm box",     "message box",      "error box",
                                        "input box",   "password prompt", "open dialog",      "save dialog",
                                        "font dialog", "colour dialog",   "yes/no/cancel box"};
    return QString::fromLatin1(names[static_cast<int>(kind)]);
}

ScriptedPrompts::ScriptedPrompts(FailureHandler onFailure) : onFailure_(std::move(onFailure)) {
    // Without a handler a mismatch prints its message and ends the process. A handler given by the
    // caller may return; fail() then throws.
    if (!onFailure_) {
        onFailure_ = [](const QString& message) {
            std::fprintf(stderr, "ScriptedPrompts: %s\n", message.toUtf8().constData());
            std::abort();
        };
    }
}

// Reports answers that no prompt asked for. After a failure it stays silent, because the answers
// still queued are a result of that first failure and would just add noise.
ScriptedPrompts::~ScriptedPrompts() {
    if (answers_.empty() || failed_)
        return;
    QStringList left;
    for (const Answer& a : answers_)
        left << answerName(static_cast<int>(a.kind));
    onFailure_(QStringLiteral("%1 scripted answer(s) never asked for: %2")
                   .arg(answers_.size())
                   .arg(left.join(QStringLiteral(", "))));
}

// Returns the object itself so that a script reads as one chain:
// answerYes().answerText("a").cancel() serves a confirm, an input and a cancelled dialog, in that
// order.
ScriptedPrompts& ScriptedPrompts::queue(Answer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::acknowledge() {
    return queue(Answer(AnswerKind::Acknowledge));
}
ScriptedPrompts& ScriptedPrompts::answerYes() {
    return queue(Answer(AnswerKind::Yes));
}
ScriptedPrompts& ScriptedPrompts::answerNo() {
    return queue(Answer(AnswerKind::No));
}
ScriptedPrompts& ScriptedPrompts::answerText(const QString& text) {
    return queue(Answer(AnswerKind::Text, {text}));
}
ScriptedPrompts& ScriptedPrompts::cancel() {
    return queue(Answer(AnswerKind::Cancel));
}

ScriptedPrompts& ScriptedPrompts::answerFile(const QString& path, int filterIndex) {
    return answerFiles(QStringList{path}, filterIndex);
}

// Takes any list of paths; whether it suits the dialog is decided in take(), once the question is
// known.
ScriptedPrompts& ScriptedPrompts::answerFiles(const QStringList& paths, int filterIndex) {
    Answer a(AnswerKind::Files, paths);
    a.filterIndex = filterIndex;
    return queue(std::move(a));
}

ScriptedPrompts& ScriptedPrompts::answerFont(const FontChoice& font) {
    Answer a(AnswerKind::Font);
    a.font = font;
    return queue(std::move(a));
}

ScriptedPrompts& ScriptedPrompts::answerColor(const QColor& color) {
    Answer a(AnswerKind::Color);
    a.color = color;
    return queue(std::move(a));
}

// The reference points into the record of questions, so it must not be used after clear().
const AskedPrompt& ScriptedPrompts::last() const {
    if (asked_.empty())
        throw std::logic_error("ScriptedPrompts: no question was asked");
    return asked_.back();
}

// Also forgets an earlier failure, so the destructor checks for leftover answers again.
void ScriptedPrompts::clear() {
    answers_.clear();
    asked_.clear();
    failed_ = false;
}

// Does not return: callers rely on the throw to stop before they use an answer. The flag is set
// first, so the destructor knows of the failure even if the handler itself throws.
void ScriptedPrompts::fail(const QString& message) {
    failed_ = true;
    onFailure_(message);
    throw UnexpectedPrompt(message.toStdString());
}

// Every prompt passes through here. The question is recorded before it is checked, so last() shows
// it even when no answer fits.
ScriptedPrompts::Answer ScriptedPrompts::take(AskedPrompt question) {
    asked_.push_back(question);
    const QString what =
        promptKindName(question.kind) + QStringLiteral(" \"") + question.text + QStringLiteral("\"");
    if (answers_.empty())
        fail(QStringLiteral("unexpected ") + what + QStringLiteral(": no answer queued"));
    // Works on a copy and leaves the answer in the queue until it is known to fit.
    Answer a = answers_.front();
    const PromptKind k = question.kind;
    bool fits = false;
    switch (a.kind) {
        case AnswerKind::Acknowledge:
            fits = k == PromptKind::Warning || k == PromptKind::Message || k == PromptKind::Error;
            break;
        case AnswerKind::Yes:
        case AnswerKind::No:
            fits = k == PromptKind::Confirm || k == PromptKind::ConfirmOrCancel;
            break;
        case AnswerKind::Text:
            fits = k == PromptKind::Input || k == PromptKind::Password;
            break;
        case AnswerKind::Files:
            // An empty list never fits. One path suits both file dialogs, while two or more need
            // an open dialog with multiSelect set, so two paths for a save dialog are a mismatch.
            fits = (k == PromptKind::OpenFile || k == PromptKind::SaveFile) && !a.texts.isEmpty() &&
                   (a.texts.size() == 1 || (k == PromptKind::OpenFile && question.file.multiSelect));
            break;
        case AnswerKind::Font:
            fits = k == PromptKind::Font;
            break;
        case AnswerKind::Color:
            fits = k == PromptKind::Color;
            break;
        case AnswerKind::Cancel:
            fits = cancellable(k);
            break;
    }
    if (!fits)
        fail(what + QStringLiteral(" asked, but the next scripted answer is \"") +
             answerName(static_cast<int>(a.kind)) + QStringLiteral("\""));
    // Reached just for a fitting answer; a mismatch leaves its answer at the front of the queue.
    answers_.pop_front();
    return a;
}

void ScriptedPrompts::showWarning(const QString& text) {
    // The values fill the question in order: kind, caption, text, the default button or initial
    // value, and the file dialog's spec. Parts that a prompt does not have stay empty.
    take({PromptKind::Warning, QString::fromUtf8(kWarningCaption), text, {}, {}});
}

// take() lets just Yes or No through for this kind, so anything other than Yes means No.
bool ScriptedPrompts::confirm(const QString& text, DefaultButton defaultButton) {
    return take({PromptKind::Confirm,
                 QString::fromUtf8(kConfirmCaption),
                 text,
                 defaultName(defaultButton),
                 {}})
               .kind == AnswerKind::Yes;
}

YesNoCancel ScriptedPrompts::confirmOrCancel(const QString& text, DefaultButton defaultButton) {
    switch (take({PromptKind::ConfirmOrCancel,
                  QString::fromUtf8(kConfirmCaption),
                  text,
                  defaultName(defaultButton),
                  {}})
                .kind) {
        case AnswerKind::Yes:
            return YesNoCancel::Yes;
        case AnswerKind::No:
            return YesNoCancel::No;
        default:
            return YesNoCancel::Cancel;
    }
}

void ScriptedPrompts::showMessage(const QString& text) {
    take({PromptKind::Message, {}, text, {}, {}});
}

// An empty caption is recorded as it is, not replaced by the application title as on screen.
void ScriptedPrompts::showError(const QString& text, const QString& caption) {
    take({PromptKind::Error, caption, text, {}, {}});
}

// An answer that is not a cancel is a Text answer here, and answerText stores exactly one string,
// so front() has an element to return.
std::optional<QString> ScriptedPrompts::inputText(const QString& caption, const QString& prompt,
                                                  const QString& initial) {
    const Answer a = take({PromptKind::Input, caption, prompt, initial, {}});
    if (a.kind == AnswerKind::Cancel)
        return std::nullopt;
    return a.texts.front();
}

// The question's text is the bare database name, without the labels that the real dialog puts
// around it.
std::optional<QString> ScriptedPrompts::askPassword(const QString& databaseName) {
    const Answer a = take({PromptKind::Password, QString::fromUtf8(kPasswordCaption), databaseName, {}, {}});
    if (a.kind == AnswerKind::Cancel)
        return std::nullopt;
    return a.texts.front();
}

// Shared by both file dialogs. The filter string is recorded as the question's text and the
// suggested file name as its initial value; the full spec goes along because take() needs
// multiSelect.
std::optional<FileChoice> ScriptedPrompts::fileAnswer(PromptKind kind, const FileDialogSpec& spec) {
    const Answer a = take({kind, spec.title, spec.filter, spec.fileName, spec});
    if (a.kind == AnswerKind::Cancel)
        return std::nullopt;
    // The filter number is the scripted one and is not compared with the filters in the spec.
    return FileChoice{a.texts, a.filterIndex};
}

std::optional<FileChoice> ScriptedPrompts::openFiles(const FileDialogSpec& spec) {
    return fileAnswer(PromptKind::OpenFile, spec);
}

std::optional<FileChoice> ScriptedPrompts::saveFile(const FileDialogSpec& spec) {
    return fileAnswer(PromptKind::SaveFile, spec);
}

// The record holds the initial font as Qt's text form, without its colour or charset. The scripted
// choice is returned whole, so nothing is carried over from `initial`.
std::optional<FontChoice> ScriptedPrompts::chooseFont(const FontChoice& initial) {
    const Answer a = take({PromptKind::Font, {}, {}, initial.font.toString(), {}});
    if (a.kind == AnswerKind::Cancel)
        return std::nullopt;
    return a.font;
}

std::optional<QColor> ScriptedPrompts::chooseColor(const QColor& initial) {
    // The initial colour is recorded by name, so blue reads as "#0000ff".
    const Answer a = take({PromptKind::Color, {}, {}, initial.name(), {}});
    if (a.kind == AnswerKind::Cancel)
        return std::nullopt;
    return a.color;
}

}  // namespace ui
