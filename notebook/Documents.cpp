/*
 * Loads a column's document from the current record into the editor and writes it back, guarding
 * against overwriting what another program stored meanwhile. ShowColumnDocument reads the raw
 * bytes, remembers them in stored_ and sets owner_ last; saves depend on both. The save entry
 * points all end in save(), which asks mayOverwrite, lets storeToOwner write, and on failure
 * reports to the memo and, when the document is being left, tries keepCopy. An empty owner_ means
 * that nothing is written. modified_ is set by EditorChanged and cleared by a load, a store, or
 * leaving.
 */
#include "notebook/Documents.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>

#include "datamodule/Clock.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "engine/TomeStoredRow.h"
#include "notebook/ColumnGroup.h"
#include "notebook/DocumentIO.h"
#include "notebook/KeptCopy.h"
#include "notebook/Outline.h"
#include "platform/dbtree/DBTreeView.h"
#include "platform/dbtree/ViewErrors.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

namespace {

// 12-hour time, two-digit hour: 03:07:09 PM.
QString twelveHourTime(const QTime& t) {
    // Hours 0 and 12 both give remainder 0 and are shown as 12; hour 15 gives 03, and hour 0 gives
    // 12 with AM.
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// A key that would type into the editor while there are no columns (no notebook open):
// the warning, and the key goes no further.
class TNoColumnsKeyFilter : public QObject {
  public:
    TNoColumnsKeyFilter(TColumnGroup& rg1, QObject* parent) : QObject(parent), rg1_(rg1) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once a column exists the filter lets everything through, so it can stay installed for
        // the editor's whole life.
        if (event->type() != QEvent::KeyPress || rg1_.count() > 0)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter, Backspace, Delete and Tab are named one by one because their text is empty or a
        // control character, which isPrint() rejects.
        const bool typing = (!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                            key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                            key->key() == Qt::Key_Tab;
        // Ctrl and Alt combinations pass, so shortcuts keep working without a notebook.
        if (!typing || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return QObject::eventFilter(watched, event);
        ui::Prompts::instance().showWarning(QString::fromUtf8(TDocuments::kNoColumns));
        return true;
    }

  private:
    // Held by reference, so the column group must outlive the filter.
    TColumnGroup& rg1_;
};

}  // namespace

TDocuments::TDocuments(const TNotebookWidgets& w, TOutline& outline) : w_(w), outline_(outline) {
    // Until a document is shown there is nothing to type into.
    w_.editor->setReadOnly(true);
    // The editor is the filter's parent, so Qt deletes the filter together with it.
    w_.editor->installEventFilter(new TNoColumnsKeyFilter(*w_.rg1, w_.editor));
}

void TDocuments::setStatus(const QString& text) const {
    w_.status->setPanelText(TStatusPanels::State, text);
}

QString TDocuments::selectedItemText() const {
    return w_.rg1->itemText(w_.rg1->itemIndex());
}

// Swallows a failed field access and gives an empty name, since callers use it while already
// building an error line and a second exception there would hide the first.
QString TDocuments::currentNodeName() const {
    try {
        return ui::Text936::decode(w_.dm->ttTree.FieldByName(s::kNodeName)->AsString());
    } catch (const std::exception&) {
        return QString();
    }
}

void TDocuments::ShowColumnDocument() {
    TColumnGroup& rg1 = *w_.rg1;
    if (rg1.count() == 0)
        return;
    try {
        // With nothing selected the first column is taken; the title counts from 1, so index 4 on
        // delphi reads "5->delphi".
        const int index = rg1.itemIndex() < 0 ? 0 : rg1.itemIndex();
        const QString column = TColumnGroup::ColumnNameOf(rg1.itemText(index));
        rg1.setTitle(QStringLiteral("%1->%2").arg(index + 1).arg(column));
        // Dropped before the read: if anything below throws, no save can put the editor's content
        // into the previous owner.
        owner_.reset();
        tome::TTomeTable& tree = w_.dm->ttTree;
        std::string stored;
        try {
            // Read with the read's error: the table's own field access would give an
            // empty value for a damaged or cut-short blob, shown as the placeholder.
            stored = tome::ReadStoredBlob(tree, column.toStdString());
        } catch (...) {
            modified_ = false;
            w_.editor->clearDocument();
            w_.editor->setReadOnly(true);
            w_.addMemoLine(QString::fromUtf8(kLoadFailed) + currentNodeName() + QStringLiteral("     ") +
                           column + QLatin1Char('\r') + dbview::ErrorMessage(std::current_exception()));
            setStatus(QString::fromUtf8(kLoadFailedStatus));
            return;
        }
        TDocumentIO::LoadStored(*w_.editor, QByteArray::fromStdString(stored));
        // The raw stored bytes are remembered, not what the editor made of them, because
        // mayOverwrite has the guard check them against the table.
        stored_.remember(stored);
        // Set only once the load has gone through; from here on a save has a target.
        owner_ = Owner{tree.FieldByName(s::kNodeId)->AsInteger(), column};
        w_.editor->setReadOnly(false);
        // Cleared after the load, so a change reported while loading does not count as the user's
        // edit.
        modified_ = false;
        outline_.RebuildOutline();
        // The callback is optional, and calling an empty std::function would throw.
        if (OnRefreshAttachments)
            OnRefreshAttachments(column);
        setStatus(QStringLiteral("状态:已载入。"));
    } catch (...) {
        w_.addMemoLine(dbview::ErrorMessage(std::current_exception()));
    }
}

void TDocuments::ShowNoDocument() {
    owner_.reset();
    modified_ = false;
    w_.editor->clearDocument();
    w_.editor->setReadOnly(true);
    w_.status->setPanelText(TStatusPanels::NodeId, QString());
    w_.status->setPanelText(TStatusPanels::State, QString());
    // Nothing of the last node stays on show: no headings, no column marked as written.
    outline_.RebuildOutline();
    TColumnGroup& rg1 = *w_.rg1;
    for (int i = 0; i < rg1.count(); ++i)
        rg1.setItemText(i, TColumnGroup::ColumnNameOf(rg1.itemText(i)));
}

// Unchanged bytes allow the save without a question. Otherwise the purpose decides: closing
// unchanged skips, a command asks Yes or No, and leaving also offers Cancel, which becomes Stay.
// The guard must hold the bytes last loaded or stored, and owner_ must be set.
TDocuments::Overwrite TDocuments::mayOverwrite(Purpose purpose, QString& reason) {
    tome::TTomeTable& tree = w_.dm->ttTree;
    const TStoredGuard::State state = stored_.check(tree, owner_->column);
    if (state == TStoredGuard::State::Unchanged)
        return Overwrite::Yes;
    // An unchanged document has nothing to store over what the other program did.
    if (purpose == Purpose::CloseUnchanged)
        return Overwrite::Skip;
    if (state == TStoredGuard::State::Deleted) {
        // The record cannot be edited any more: the warning of a refused change.
        ui::Prompts::instance().showWarning(w_.settings->ReadSetting(5));
        reason = QString::fromUtf8(kDeletedElsewhere);
        return Overwrite::No;
    }
    const QString question = QString::fromUtf8(kChangedElsewhere);
    if (purpose == Purpose::Command) {
        if (ui::Prompts::instance().confirm(question, ui::DefaultButton::No))
            return Overwrite::Yes;
    } else {
        switch (ui::Prompts::instance().confirmOrCancel(question, ui::DefaultButton::No)) {
            case ui::YesNoCancel::Yes:
                return Overwrite::Yes;
            case ui::YesNoCancel::Cancel:
                return Overwrite::Stay;
            case ui::YesNoCancel::No:
                break;
        }
    }
    // Reached by answering No to either question. save() then treats the refusal like a failed
    // store, with this text as the reason.
    reason = QString::fromUtf8(kNotOverwritten);
    return Overwrite::No;
}

void TDocuments::SaveCurrentDocument() {
    save(Purpose::Command);
}

bool TDocuments::SaveIfModified() {
    if (!modified_ || !w_.dm->ttTree.Active())
        return true;
    if (save(Purpose::Leave))
        return true;
    // The selection may already have moved to the column the user wanted; it goes back to the one
    // whose document is still in the editor.
    selectOwnerColumn();
    return false;
}

bool TDocuments::SaveBeforeClose() {
    // An unmodified document is stored too, but under a purpose that never asks about a change
    // made elsewhere.
    return save(modified_ ? Purpose::Leave : Purpose::CloseUnchanged);
}

bool TDocuments::save(Purpose purpose) {
    tome::TTomeTable& tree = w_.dm->ttTree;
    if (!tree.Active())
        return true;
    // Filled either by mayOverwrite with its reason or by the catch below with the exception's
    // message.
    QString error;
    bool stored = false;
    try {
        // A document only ever goes back to the node it was loaded from, and never over
        // what another program stored there meanwhile unless the user says so.
        if (owner_ && tree.FieldByName(s::kNodeId)->AsInteger() != owner_->prId)
            dataset::DatabaseError("The document's node is not the current record");
        const Overwrite overwrite = owner_ ? mayOverwrite(purpose, error) : Overwrite::Yes;
        if (overwrite == Overwrite::Skip)
            return true;
        if (overwrite == Overwrite::Stay) {
            FocusTreeThenEditor();
            return false;
        }
        if (overwrite == Overwrite::Yes) {
            // A pending edit of the record is posted first; should that post fail, the document
            // counts as not stored.
            if (tree.State() == dataset::dsEdit || tree.State() == dataset::dsInsert)
                tree.Post();
            // Without an owner there is nothing to write, and that counts as success so the user
            // can move on.
            stored = !owner_ || storeToOwner();
        }
    } catch (...) {
        error = dbview::ErrorMessage(std::current_exception());
        stored = false;
    }
    // Turns false only when leaving; a failed save command still returns true and keeps modified_
    // set, so the changes can be saved again.
    bool left = true;
    if (!stored) {
        QString line =
            QStringLiteral("保存失败:") + currentNodeName() + QStringLiteral("     ") + selectedItemText();
        if (!error.isEmpty())
            line += QLatin1Char('\r') + error;
        // Leaving must not lose the changes: they go to a file; when that fails too, the
        // document stays unless the user drops them.
        const bool kept = purpose == Purpose::Leave && keepCopy(line);
        // Written after keepCopy, which has added to the line where the copy went or why there is
        // none.
        w_.addMemoLine(line);
        setStatus(QString::fromUtf8(kSaveFailedStatus));
        if (purpose == Purpose::Leave) {
            // A kept copy makes the question unnecessary. Without one, only Yes lets the document
            // go, and No is the default.
            left = kept ||
                   ui::Prompts::instance().confirm(QString::fromUtf8(kDropChanges), ui::DefaultButton::No);
            if (left)
                modified_ = false;
        }
    }
    FocusTreeThenEditor();
    return left;
}

bool TDocuments::keepCopy(QString& line) {
    // A failed post can bring a document without an owner here; its file then carries node 0 and
    // the selected column.
    const int prId = owner_ ? owner_->prId : 0;
    const QString column = owner_ ? owner_->column : TColumnGroup::ColumnNameOf(selectedItemText());
    QString error;
    const QString path =
        kept_copy::Write(w_.dm->databaseFileName, prId, column, w_.editor->saveToBytes(), error);
    if (path.isEmpty()) {
        line += QLatin1Char('\r') + QString::fromUtf8(kKeptCopyFailed) + error;
        return false;
    }
    line += QLatin1Char('\r') + QString::fromUtf8(kKeptCopy) + QDir::toNativeSeparators(path) +
            QString::fromUtf8(kKeptCopyHint);
    return true;
}

void TDocuments::selectOwnerColumn() {
    if (!owner_)
        return;
    // The column may no longer be in the group; a negative index leaves the selection alone.
    if (const int i = w_.rg1->indexOfColumn(owner_->column); i >= 0)
        w_.rg1->setItemIndex(i);
}

bool TDocuments::storeToOwner() {
    tome::TTomeTable& tree = w_.dm->ttTree;
    QByteArray written;
    // On failure the remembered bytes, the modified flag and the marker stay as they were.
    if (!TDocumentIO::StoreDocument(*w_.editor, tree, owner_->column, *w_.settings, &written))
        return false;
    // Without this the next check would take our own save for another program's change.
    stored_.remember(written);
    setStatus(QStringLiteral("已保存。"));
    modified_ = false;
    // The marker is built from the bare column name, so repeated saves never add a second
    // asterisk.
    if (const int i = w_.rg1->indexOfColumn(owner_->column); i >= 0)
        w_.rg1->setItemText(
            i, owner_->column + (w_.editor->plainTextLength() > 0 ? QStringLiteral("*") : QString()));
    outline_.RebuildOutline();
    return true;
}

void TDocuments::EditorChanged() {
    if (w_.rg1->count() == 0) {
        ui::Prompts::instance().showWarning(QString::fromUtf8(kNoColumns));
        return;
    }
    modified_ = true;
    setStatus(QStringLiteral("已修改:") + twelveHourTime(TClock::now().time()));
}

// The editor comes last, so typing continues there.
void TDocuments::FocusTreeThenEditor() {
    w_.tree->setFocus();
    w_.editor->setFocus();
}
