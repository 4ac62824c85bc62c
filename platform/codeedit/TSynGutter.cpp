/*
 * Leaves the gutter's width and painting to the editor, which is also its parent.
 */
#include "platform/codeedit/TSynGutter.h"

#include "platform/codeedit/TSynEdit.h"

TSynGutter::TSynGutter(TSynEdit* editor) : QWidget(editor), editor_(editor) {}

QSize TSynGutter::sizeHint() const { return QSize(editor_->gutterWidth(), 0); }

void TSynGutter::paintEvent(QPaintEvent* e) { editor_->paintGutter(e); }
