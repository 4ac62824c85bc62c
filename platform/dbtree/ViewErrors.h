// How the data-bound views report errors.
//
// Calls the program makes on a view (insert a node, delete a record, ...) let every error
// of the dataset travel up to the caller unchanged, so the program's own top-level handler
// shows it in the standard error box.
//
// Work a view does while Qt dispatches an event (a key, a click, a drop, an editor
// commit) must not let an exception cross Qt's event loop. There the view catches the
// error and hands it to its error handler: the callback the program installed with
// setErrorHandler(), or, without one, the standard error box of ui::Prompts. EAbort is
// the silent abort and is dropped without a message.
#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace dbview {

using TViewErrorHandler = std::function<void(std::exception_ptr error)>;

// The text shown for an error: the exception's message (UTF-8, or code page 936 bytes).
QString ErrorMessage(std::exception_ptr error);

// Hands `error` to `handler`, or shows it in the standard error box; EAbort is dropped.
void ReportError(const TViewErrorHandler& handler, std::exception_ptr error);

// Runs `action`; an exception it raises goes to ReportError. False when one was raised.
bool RunGuarded(const TViewErrorHandler& handler, const std::function<void()>& action);

}  // namespace dbview
