#include "notebook/Documents.h"

#include "datamodule/Clock.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "notebook/ColumnGroup.h"
#include "notebook/DocumentIO.h"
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
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

}  // namespace

TDocuments::TDocuments(const TNotebookWidgets& w, TOutline& outline) : w_(w), outline_(outline) {}

void TDocuments::setStatus(const QString& text) const {
    w_.status->setPanelText(TStatusPanels::State, text);
}

QString TDocuments::selectedItemText() const {
    return w_.rg1->itemText(w_.rg1->itemIndex());
}

void TDocuments::ShowColumnDocument() {
    TColumnGroup& rg1 = *w_.rg1;
    if (rg1.count() == 0)
        return;
    try {
        const int index = rg1.itemIndex() < 0 ? 0 : rg1.itemIndex();
        const QString column = TColumnGroup::ColumnNameOf(rg1.itemText(index));
        rg1.setTitle(QStringLiteral("%1->%2").arg(index + 1).arg(column));
        owner_.reset();
        tome::TTomeTable& tree = w_.dm->ttTree;
        TDocumentIO::LoadDocument(*w_.editor, tree, column);
        owner_ = Owner{tree.FieldByName(s::kNodeId)->AsInteger(), column};
        modified_ = false;
        outline_.RebuildOutline();
        if (OnRefreshAttachments)
            OnRefreshAttachments(column);
        setStatus(QStringLiteral("状态:已载入。"));
    } catch (...) {
        w_.addMemoLine(dbview::ErrorMessage(std::current_exception()));
    }
}

void TDocuments::SaveCurrentDocument() {
    tome::TTomeTable& tree = w_.dm->ttTree;
    if (!tree.Active())
        return;
    QString error;
    bool stored = false;
    try {
        if (tree.State() == dataset::dsEdit || tree.State() == dataset::dsInsert)
            tree.Post();
        if (owner_) {
            // A document only ever goes back to the node it was loaded from.
            if (tree.FieldByName(s::kNodeId)->AsInteger() != owner_->prId)
                dataset::DatabaseError("The document's node is not the current record");
            stored = TDocumentIO::StoreDocument(*w_.editor, tree, owner_->column, *w_.settings);
            if (stored) {
                setStatus(QStringLiteral("已保存。"));
                modified_ = false;
                TColumnGroup& rg1 = *w_.rg1;
                for (int i = 0; i < rg1.count(); ++i) {
                    if (TColumnGroup::ColumnNameOf(rg1.itemText(i)) == owner_->column)
                        rg1.setItemText(
                            i, owner_->column +
                                   (w_.editor->plainTextLength() > 0 ? QStringLiteral("*") : QString()));
                }
                outline_.RebuildOutline();
            }
        } else {
            stored = true;
        }
    } catch (...) {
        error = dbview::ErrorMessage(std::current_exception());
        stored = false;
    }
    if (!stored) {
        QString name;
        try {
            name = ui::Text936::decode(tree.FieldByName(s::kNodeName)->AsString());
        } catch (const std::exception&) {
        }
        QString line = QStringLiteral("保存失败:") + name + QStringLiteral("     ") + selectedItemText();
        if (!error.isEmpty())
            line += QLatin1Char('\r') + error;
        w_.addMemoLine(line);
    }
    FocusTreeThenEditor();
}

void TDocuments::SaveIfModified() {
    if (modified_ && w_.dm->ttTree.Active())
        SaveCurrentDocument();
}

void TDocuments::EditorChanged() {
    if (w_.rg1->count() == 0) {
        ui::Prompts::instance().showWarning(QString::fromUtf8(kNoColumns));
        return;
    }
    modified_ = true;
    setStatus(QStringLiteral("已修改:") + twelveHourTime(TClock::now().time()));
}

void TDocuments::FocusTreeThenEditor() {
    w_.tree->setFocus();
    w_.editor->setFocus();
}
