// The hint of a data-bound view: the view's own tool tip, shown wherever the pointer
// rests over it (the items carry no hints of their own).
#pragma once

class QAbstractItemView;
class QEvent;

namespace dbview {

// Handles a tool-tip event of the view's viewport; true when it was one.
bool ShowViewHint(QAbstractItemView& view, QEvent* event);

}  // namespace dbview
