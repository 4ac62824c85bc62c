#include "editing/Editing.h"

TEditing::TEditing(const TEditingWidgets& widgets)
    : w_(widgets), pictures(w_), tables(w_), find(w_), printing(w_) {}

TEditing::~TEditing() = default;
