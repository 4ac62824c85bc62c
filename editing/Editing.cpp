/*
 * Builds the command groups over one shared set of widgets. Links and SQL colouring get callbacks
 * into format, so they read the remembered font size when they run, not when they are built.
 */
#include "editing/Editing.h"

#include "datamodule/Tdm.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// Runs inside the initialiser of the first group, so the undo limit is set before any group uses
// the editor.
TRichViewEdit& prepared(const TEditingWidgets& w) {
    w.editor->setUndoLimit(TEditing::kUndoLimit);
    return *w.editor;
}

}  // namespace

TEditing::TEditing(const TEditingWidgets& widgets)
    : w_(widgets),
      conversion(prepared(w_), *w_.dm),
      format(w_, conversion),
      lists(w_),
      edit(w_),
      pictures(w_),
      links(
          w_, [this] { return format.rememberedFontSize(); }, [this] { format.cmbFontSizeChange(); }),
      tables(w_),
      find(w_),
      printing(w_),
      sqlColouring(w_, [this] { return format.rememberedFontSize(); }),
      hintWords(w_) {}

TEditing::~TEditing() = default;
