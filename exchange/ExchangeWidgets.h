// What the exchange commands work on: the data module, the settings, the editor, the
// progress bar and status panels, and the notebook's own document operations, which the
// owner of the notebook hands in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QProgressBar;
class TRichViewEdit;
class TSettings;
class TStatusPanels;
class Tdm;

struct TExchangeWidgets {
    Tdm* dm = nullptr;
    TSettings* settings = nullptr;
    TRichViewEdit* editor = nullptr;
    QProgressBar* pb1 = nullptr;
    TStatusPanels* status = nullptr;
    QPlainTextEdit* meminfo = nullptr;

    // The shown columns' names, in the column group's order.
    std::function<QStringList()> shownColumns;
    // The native bytes of the column's document of the current node as the editor would
    // show it (the placeholder for one without text); none when that has no text.
    std::function<std::optional<QByteArray>(const QString& column)> shownDocument;
    // Stores native documents (column, bytes) into the columns of the current node as the
    // editor would after loading them; the number stored, the others after their warnings.
    // Bytes the editor does not accept store nothing and go to `refused` (column, error).
    std::function<int(const std::vector<std::pair<QString, QByteArray>>& documents,
                      const std::function<void(const QString& column, const QString& error)>& refused)>
        storeDocuments;
    // Ends an in-place title edit of the tree, writing what was typed.
    std::function<void()> finishTitleEdit;
    // Stores the shown document's changes; false when it must stay on show.
    std::function<bool()> saveIfModified;
    std::function<void()> clearOwner;
    std::function<void()> showColumnDocument;
    std::function<void()> nodeSelected;
    std::function<void()> setModified;
    std::function<void()> focusTreeThenEditor;
    // The text of the tree's selected node; empty without one.
    std::function<QString()> selectedNodeText;

    void addMemoLine(const QString& line) const;
};
