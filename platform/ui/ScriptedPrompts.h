// Prompts for tests: answers come from a queue filled by the test, and every question is
// recorded so the test can check caption, text and default. A question with no fitting
// answer queued is a test failure.
#pragma once

#include "platform/ui/Prompts.h"

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

namespace ui {

enum class PromptKind {
    Warning,
    Confirm,
    Message,
    Error,
    Input,
    Password,
    OpenFile,
    SaveFile,
    Font,
    Color,
    ConfirmOrCancel
};

QString promptKindName(PromptKind kind);

// One question as it was asked.
struct AskedPrompt {
    PromptKind kind;
    QString caption;
    QString text;          // message, prompt, database name; the filter of a file dialog
    QString defaultValue;  // "Yes"/"No", the pre-filled text, the proposed file name,
                           // the initial font (QFont::toString) or colour (#rrggbb)
    FileDialogSpec file;   // file dialogs only
};

// Thrown after the failure handler ran, so the code under test does not go on with a
// made-up answer.
class UnexpectedPrompt : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class ScriptedPrompts : public Prompts {
  public:
    using FailureHandler = std::function<void(const QString& message)>;

    // `onFailure` reports unexpected questions and unused answers; by default it prints the
    // message and aborts the process.
    explicit ScriptedPrompts(FailureHandler onFailure = {});
    ~ScriptedPrompts() override;

    // Answers, used in the order queued.
    ScriptedPrompts& acknowledge();  // a warning, message or error box
    ScriptedPrompts& answerYes();    // a yes/no or a yes/no/cancel box
    ScriptedPrompts& answerNo();
    ScriptedPrompts& answerText(const QString& text);  // an input box or the password question
    ScriptedPrompts& answerFile(const QString& path, int filterIndex = 1);
    ScriptedPrompts& answerFiles(const QStringList& paths, int filterIndex = 1);
    ScriptedPrompts& answerFont(const FontChoice& font);
    ScriptedPrompts& answerColor(const QColor& color);
    ScriptedPrompts& cancel();  // any question that can be cancelled

    const std::vector<AskedPrompt>& asked() const { return asked_; }
    const AskedPrompt& last() const;
    bool allAnswered() const { return answers_.empty(); }
    // Forgets unused answers and recorded questions.
    void clear();

    void showWarning(const QString& text) override;
    bool confirm(const QString& text, DefaultButton defaultButton) override;
    YesNoCancel confirmOrCancel(const QString& text, DefaultButton defaultButton) override;
    void showMessage(const QString& text) override;
    void showError(const QString& text, const QString& caption = QString()) override;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QString> askPassword(const QString& databaseName) override;
    std::optional<FileChoice> openFiles(const FileDialogSpec& spec) override;
    std::optional<FileChoice> saveFile(const FileDialogSpec& spec) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;

  private:
    enum class AnswerKind { Acknowledge, Yes, No, Text, Files, Font, Color, Cancel };
    struct Answer {
        explicit Answer(AnswerKind k, QStringList t = {}) : kind(k), texts(std::move(t)) {}
        AnswerKind kind;
        QStringList texts;
        int filterIndex = 1;
        FontChoice font;
        QColor color;
    };

    ScriptedPrompts& queue(Answer answer);
    // Records the question and takes the next answer, which must fit it.
    Answer take(AskedPrompt question);
    std::optional<FileChoice> fileAnswer(PromptKind kind, const FileDialogSpec& spec);
    [[noreturn]] void fail(const QString& message);

    FailureHandler onFailure_;
    std::deque<Answer> answers_;
    std::vector<AskedPrompt> asked_;
    bool failed_ = false;
};

}  // namespace ui
